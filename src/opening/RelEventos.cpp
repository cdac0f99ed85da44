/*
 * Builds the printout of the events table from a dataset this file opens itself. The dataset holds
 * one row per event and group, and the header shows the UF and year from CADCLI. The EVENTO group
 * prints each event's line, its kind in words and the captions of its groups. The detail band then
 * prints one line per group and hides the row that an event without groups brings.
 */
#include "RelEventos.h"

namespace releventos {

// The code is trimmed and uppercased before matching, so " i " gives "INICIAL". Any other code is
// returned in that form, so "x" gives "X" and an empty code gives an empty string.
QString tipoLancamento(const QString& lancamento)
{
    const QString l = lancamento.trimmed().toUpper();
    if (l == QLatin1String("I"))
        return QStringLiteral("INICIAL");
    if (l == QLatin1String("D"))
        return QStringLiteral("DIÁRIO");
    if (l == QLatin1String("F"))
        return QStringLiteral("FINAL");
    return l;
}

namespace {
// Memo items stretch to fit long text. Plain fields stay at their band's height.
report::Item campo(const char* nome, double x, double w, double pontos, bool memo = false)
{
    report::Item it = report::textItem(QString(), x, 0.5, w, {QStringLiteral("Arial"), pontos, false});
    it.kind = memo ? report::Item::Memo : report::Item::Field;
    it.field = QLatin1String(nome);
    it.stretch = memo;
    return it;
}

report::Item regua(double x, double y, double w)
{
    report::Item it;
    it.kind = report::Item::Line;
    it.rect = QRectF(x, y, w, 0);
    return it;
}
} // namespace

report::Report relatorio(db::Connection& eventos, db::Connection& ano, db::ClientDataSet& dados)
{
    // the events and the header each from one snapshot, while others may write
    const db::Transaction leituraEventos(eventos, db::Modo::Leitura);
    // Both read transactions last until the function returns, so the rows that `rowsOf` takes
    // below come from the same snapshots.
    const db::Transaction leituraAno(ano, db::Modo::Leitura);
    dados.close();
    dados.connection = &eventos;
    dados.commandText = QStringLiteral(
        "SELECT E.EVENTO, E.NOME, E.LANCAMENTO, G.GRUPO, G.D_C, G.CONTA, G.SISTEMA, G.NOME AS NOMECONTA, G.DESDOBRAR "
        "FROM EVENTO E LEFT JOIN GRUPO G ON G.EVENTO = E.EVENTO ORDER BY E.EVENTO, G.GRUPO");
    dados.open();

    QString uf, exercicio;
    db::Query cli(ano);
    cli.open(QStringLiteral("select EST, MEXER from CADCLI"));
    // Only the first CADCLI row is used. If the table is empty, UF and year print blank.
    if (!cli.eof()) {
        uf = cli.text(QStringLiteral("EST"));
        exercicio = cli.text(QStringLiteral("MEXER"));
    }

    using report::textItem;
    // The A4 width of 210 less 6.35 on each side gives 197.3 usable units.
    const double largura = 210.0 - 2 * 6.35;
    report::Report r;
    r.name = QStringLiteral("Eventos de Lançamento");
    r.paper = report::Paper::A4;
    r.rows = report::rowsOf(dados);
    const report::FontSpec titulo{QStringLiteral("Arial"), 12, true};
    const report::FontSpec cab{QStringLiteral("Arial"), 10, true};
    const report::FontSpec coluna{QStringLiteral("Arial"), 9, false};
    const report::FontSpec sub{QStringLiteral("Arial"), 8, false};

    r.pageHeader.height = 17.7;
    r.pageHeader.add(textItem(QStringLiteral("EVENTOS DE LANÇAMENTO"), 5.3, 3.8, 68, titulo));
    r.pageHeader.add(textItem(QStringLiteral("UF :"), 75.7, 4.3, 9, cab));
    r.pageHeader.add(textItem(uf, 84.7, 4.3, 25, cab));
    // the year moves right of its caption, which is wider than the space it was given
    r.pageHeader.add(textItem(QStringLiteral("ANO :"), 112.2, 4.3, 12, cab));
    r.pageHeader.add(textItem(exercicio, 124.7, 4.3, 25, cab));
    r.pageHeader.add(regua(0, 9.5, largura));
    r.pageHeader.add(textItem(QStringLiteral("EVENTO"), 5.3, 10.0, 18, coluna));
    r.pageHeader.add(textItem(QStringLiteral("DESCRIÇÃO"), 24.3, 10.0, 100, coluna));
    r.pageHeader.add(textItem(QStringLiteral("TIPO DE LANÇAMENTO"), 146.1, 10.0, 50, coluna));
    r.pageHeader.add(regua(0, 13.8, largura));

    // one event: its line, then the title of its groups' sub-list
    report::Group ev;
    ev.field = QStringLiteral("EVENTO");
    ev.keepTogether = true;
    ev.header.height = 10.5;
    ev.header.add(campo("EVENTO", 5.3, 18, 9));
    ev.header.add(campo("NOME", 24.3, 113.5, 9, true));
    report::Item tipo = campo("LANCAMENTO", 146.1, 50, 9);
    // The raw LANCAMENTO code is replaced by its wording from `tipoLancamento`.
    tipo.value = [](const report::Row& row) { return tipoLancamento(row.asString(QStringLiteral("LANCAMENTO"))); };
    ev.header.add(tipo);
    // The rule and the captions start at 16.9, the x of the first group column, so they sit under
    // the event's own line as an indented sub-list.
    ev.header.add(regua(16.9, 6.0, largura - 16.9));
    for (auto [texto, x] : {std::pair{"D/C", 16.9}, {"CONTA", 26.5}, {"SIST", 59.8}, {"NOME CONTA", 70.9}, {"GRUPO", 151.3}, {"DESDOBRA", 170.4}})
        ev.header.add(textItem(QString::fromUtf8(texto), x, 6.6, 20, sub));
    ev.footer.height = 2.5;
    ev.footer.add(regua(16.9, 0.8, largura - 16.9));
    r.groups.push_back(std::move(ev));

    r.detail.height = 4.0;
    // The LEFT JOIN gives an event without groups one row with a null GRUPO. Returning false skips
    // that detail line, so only the event header prints.
    r.detail.beforePrint = [](const report::Row& row) { return !row.isNull(QStringLiteral("GRUPO")); };
    r.detail.add(campo("D_C", 16.9, 9, 8));
    r.detail.add(campo("CONTA", 26.5, 33, 8));
    r.detail.add(campo("SISTEMA", 59.8, 10, 8));
    r.detail.add(campo("NOMECONTA", 70.9, 74.6, 8, true));
    r.detail.add(campo("GRUPO", 151.3, 18, 8));
    r.detail.add(campo("DESDOBRAR", 170.4, largura - 170.4, 8));
    return r;
}

} // namespace releventos
