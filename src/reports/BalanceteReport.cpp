/*
 * Checks the period typed for the synthetic trial balance, loads its figures and lays them out as
 * a printable report and as a table. confere refuses with one warning and the field to refocus.
 * carrega reads the BALANCETE_TCE procedure once, spreads each movement over its title codes and
 * attaches the sums to the chart's title accounts. relatorio flattens the Balancete into named row
 * fields that its bands and the table read, repeating the grand total on every row.
 */
#include "BalanceteReport.h"

#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace balancete {

// Positions 3 to 11 all zero select class and level-2 titles. Positions 4 to 11 all zero, with a
// first digit of 1, 2, 5 or 6, select level-3 titles of those classes.
const char* const kComandoTitulos =
    "SELECT BALCO,TITCO,D_C FROM CONPLA_TCE \r\n"
    "WHERE\r\n"
    "SUBSTRING(BALCO FROM 3 FOR 9) IN ('000000000')\r\n"
    "OR\r\n"
    "(SUBSTRING(BALCO FROM 4 FOR 8) IN ('00000000')\r\n"
    "AND SUBSTRING(BALCO FROM 1 FOR 1) IN ('1','2','5','6'))";

namespace {

using mensagens::kAtencao;

// A refusal carries a single warning under kAtencao and the field the screen should return focus
// to.
Conferencia recusa(const QString& texto, Campo foco)
{
    Conferencia c;
    c.mensagens.aviso(kAtencao, texto);
    c.foco = foco;
    return c;
}

// An untouched date mask reads "  /  /    ", which trims to "/  /". Both that and blank text count
// as empty.
bool vazia(const QString& data) { return data.trimmed() == QLatin1String("/  /") || data.trimmed().isEmpty(); }

// Rounds to whole cents, e.g. 1.006 becomes 1.01.
double centavos(double v) { return std::round(v * 100.0) / 100.0; }

struct Soma {
    double crediAnt = 0, debitAnt = 0, credi = 0, debit = 0;
    void add(const Soma& o)
    {
        crediAnt += o.crediAnt;
        debitAnt += o.debitAnt;
        credi += o.credi;
        debit += o.debit;
    }
    Valores valores() const
    {
        Valores v;
        // Balances are credit-positive. For example, crediAnt 100, debitAnt 30, credi 20 and debit
        // 50 give a saldoAnterior of 70 and a saldoAtual of 70 + 20 − 50 = 40.
        v.saldoAnterior = centavos(crediAnt - debitAnt);
        v.debit = centavos(debit);
        v.credi = centavos(credi);
        v.saldoAtual = centavos(credi - debit + crediAnt - debitAnt);
        return v;
    }
};

} // namespace

Conferencia confere(const QString& de, const QString& ate)
{
    // Emptiness of both dates is checked before validity. An empty start is therefore reported
    // first even when the end is also empty or invalid.
    if (vazia(de))
        return recusa(QStringLiteral("Informe a data inicial!"), Campo::De);
    if (vazia(ate))
        return recusa(QStringLiteral("Informe a data final!"), Campo::Ate);
    QDate d;
    if (!text::strToDate(de, d))
        return recusa(QStringLiteral("Data inicial inválida! Verifique!"), Campo::De);
    QDate a;
    if (!text::strToDate(ate, a))
        return recusa(QStringLiteral("Data final inválida! Verifique!"), Campo::Ate);
    // Equal dates pass; only a start strictly after the end is refused.
    if (d > a)
        return recusa(QStringLiteral("A data inicial é posterior à data final! Verifique!"), Campo::De);
    return {};
}

QString descricao(const QString& balco, const QString& titco)
{
    // A third digit other than '0' marks a level-3 code: "111…" prints as "1.1.1 TITLE" and "110…"
    // as "1.1 TITLE". A code shorter than three characters takes the short form, where mid past
    // the end yields an empty part.
    if (balco.size() >= 3 && balco[2] != QLatin1Char('0'))
        return balco.left(1) + QLatin1Char('.') + balco.mid(1, 1) + QLatin1Char('.') + balco.mid(2, 1) + QLatin1Char(' ') + titco;
    return balco.left(1) + QLatin1Char('.') + balco.mid(1, 1) + QLatin1Char(' ') + titco;
}

QString prefixo(const QString& balco)
{
    // Trailing zeros of the first three characters are dropped, keeping at least one character:
    // "10000000000" gives "1", "11000000000" gives "11" and "11100000000" gives "111".
    QString p = balco.trimmed().left(3);
    while (p.size() > 1 && p.endsWith(QLatin1Char('0')))
        p.chop(1);
    return p;
}

QString periodo(const QString& de, const QString& ate) { return QStringLiteral("PERIODO:") + de + QStringLiteral(" A ") + ate; }

Balancete carrega(db::Connection& c, const QDate& de, const QDate& ate, const QString& periodo)
{
    // the movements and the titles seen at one moment
    db::Transaction leitura(c, db::Modo::Leitura);
    Balancete b;
    b.periodo = periodo;
    // one pass over the procedure: each movement counts once for each of its
    // distinct title codes (a class code may also be its own level-2 code)
    QHash<QString, Soma> porTitulo;
    Soma geral;
    {
        db::Statement st(c, QStringLiteral("SELECT N1, N2, N3, CREDIANT, DEBITANT, CREDI, DEBIT FROM BALANCETE_TCE(?, ?)"));
        st.setDate(0, de);
        st.setDate(1, ate);
        st.execute();
        while (st.fetch()) {
            Soma s;
            s.crediAnt = st.asDouble(3);
            s.debitAnt = st.asDouble(4);
            s.credi = st.asDouble(5);
            s.debit = st.asDouble(6);
            // geral adds each movement once, however many title codes it reaches. The grand total
            // is therefore not the sum of the printed lines.
            geral.add(s);
            const QString n1 = st.asString(0), n2 = st.asString(1), n3 = st.asString(2);
            porTitulo[n1].add(s);
            if (n2 != n1)
                porTitulo[n2].add(s);
            if (n3 != n1 && n3 != n2)
                porTitulo[n3].add(s);
        }
    }
    // The total is taken before the titles are read, so it also includes movements whose codes
    // match no listed title.
    b.total = geral.valores();
    db::Query q(c);
    q.open(QString::fromLatin1(kComandoTitulos));
    for (; !q.eof(); q.next()) {
        Linha l;
        l.balco = q.text(QStringLiteral("BALCO")).trimmed();
        l.titco = q.text(QStringLiteral("TITCO")).trimmed();
        // A title absent from porTitulo keeps valores unset, and relatorio turns that into four
        // null amounts rather than zeros.
        const auto it = porTitulo.constFind(l.balco);
        if (it != porTitulo.constEnd())
            l.valores = it->valores();
        b.linhas.push_back(std::move(l));
    }
    // The query has no ORDER BY. Sorting the codes as strings keeps each class's lines together,
    // which the GR group band relies on.
    std::sort(b.linhas.begin(), b.linhas.end(), [](const Linha& x, const Linha& y) { return x.balco < y.balco; });
    return b;
}

report::Tabela tabela(const QString& nome, std::shared_ptr<const report::RowSource> linhas)
{
    using report::Coluna;
    using report::coluna;
    report::Tabela t;
    t.nome = nome;
    // The column fields name entries of the row source relatorio builds; only the two text columns
    // are given a width.
    t.linhas = std::move(linhas);
    // balances keep their sign: credit positive, debit negative, as the page's parentheses say
    t.colunas = {coluna(QStringLiteral("Conta"), Coluna::Tipo::Texto, QStringLiteral("BALCO"), 14),
                 coluna(QStringLiteral("Título da conta"), Coluna::Tipo::Texto, QStringLiteral("TITCO"), 40),
                 coluna(QStringLiteral("Saldo anterior"), Coluna::Tipo::Valor, QStringLiteral("SALDOANTERIOR")),
                 coluna(QStringLiteral("Débito"), Coluna::Tipo::Valor, QStringLiteral("DEBIT")),
                 coluna(QStringLiteral("Crédito"), Coluna::Tipo::Valor, QStringLiteral("CREDI")),
                 coluna(QStringLiteral("Saldo atual"), Coluna::Tipo::Valor, QStringLiteral("SALDOATUAL"))};
    return t;
}

report::Report relatorio(const Balancete& b, const cabecalho::Cliente& cliente)
{
    using report::Align;
    using report::Item;
    report::Report r;
    r.name = QStringLiteral("Balancete Consolidado Sintético");
    r.paper = report::Paper::Letter;

    // This order must match the values pushed per row below: group, description, four amounts,
    // four totals, code, title and link target.
    const QStringList campos{QStringLiteral("GR"), QStringLiteral("BALCO2"), QStringLiteral("SALDOANTERIOR"), QStringLiteral("DEBIT"),
                             QStringLiteral("CREDI"), QStringLiteral("SALDOATUAL"), QStringLiteral("TSALDOANTERIOR"), QStringLiteral("TDEBIT"),
                             QStringLiteral("TCREDI"), QStringLiteral("TSALDOATUAL"), QStringLiteral("BALCO"), QStringLiteral("TITCO"),
                             QStringLiteral("CONTA")};
    std::vector<std::vector<QVariant>> linhas;
    linhas.reserve(b.linhas.size());
    for (const Linha& l : b.linhas) {
        // GR is the class digit that the group band breaks on. BALCO2 is the dotted description.
        std::vector<QVariant> v{l.balco.left(1), descricao(l.balco, l.titco)};
        if (l.valores)
            v.insert(v.end(), {l.valores->saldoAnterior, l.valores->debit, l.valores->credi, l.valores->saldoAtual});
        else
            v.insert(v.end(), 4, QVariant());
        // the grand total rides on every row for the summary band
        v.insert(v.end(), {b.total.saldoAnterior, b.total.debit, b.total.credi, b.total.saldoAtual});
        v.insert(v.end(), {l.balco, l.titco});
        // a line with movement leads to the lines behind its figures
        v.push_back(l.valores ? l.balco : QString());
        linhas.push_back(std::move(v));
    }
    r.rows = std::make_shared<report::TableRows>(campos, std::move(linhas));

    const report::FontSpec roman8{QStringLiteral("Roman 20cpi"), 8, false};
    // A negative amount prints in parentheses, so a debit balance, which is negative under
    // credit-positive arithmetic, shows without a minus sign.
    const QString formato = QStringLiteral("#,0.00;(#,0.00)");
    const double largura = 196.9;
    // A horizontal rule across the full printed width at height y within the band.
    auto regua = [](report::Band& band, double y) {
        Item l;
        l.kind = Item::Line;
        l.rect = QRectF(0, y, 196.9, 0);
        band.add(l);
    };
    // A right-aligned field 28 wide whose right edge is direita. It is bound to a row field and
    // uses the parentheses format.
    auto valor = [&](report::Band& band, const char* campo, double direita) {
        Item v = report::textItem(QString(), direita - 28.0, 0, 28.0, roman8, Align::Right);
        v.kind = Item::Field;
        v.field = QString::fromLatin1(campo);
        v.format = formato;
        band.add(v);
    };

    r.pageHeader.height = 46.3;
    cabecalho::adiciona(r.pageHeader, cliente);
    Item pg = report::textItem(QStringLiteral("Página 0 de 0"), 141.8, 21.4, 50.0, {QStringLiteral("Draft 10cpi"), 10, false}, Align::Right);
    // Setting the kind after textItem turns this item into the page counter.
    pg.kind = Item::PageNumber;
    r.pageHeader.add(pg);
    r.pageHeader.add(report::textItem(b.periodo, 38.0, 27.5, 120.0, roman8, Align::Center));
    // 6 characters per inch drawn at 16 pt: at 12 pt the face would be stretched so
    // far that its word gaps read as column breaks in the PDF's text
    r.pageHeader.add(report::textItem(QStringLiteral("BALANCETE CONSOLIDADO SINTÉTICO"), 0, 31.8, largura, {QStringLiteral("Roman 6cpi"), 16, false}, Align::Center));
    regua(r.pageHeader, 39.4);
    regua(r.pageHeader, 43.1);
    // The column titles sit between the two rules at 39.4 and 43.1.
    const double topo = 39.8;
    r.pageHeader.add(report::textItem(QStringLiteral("Descrição"), 7.1, topo, 40.0, roman8));
    r.pageHeader.add(report::textItem(QStringLiteral("Saldo Anterior"), 84.7, topo, 17.4, roman8, Align::Center));
    r.pageHeader.add(report::textItem(QStringLiteral("Débito"), 132.3 - 20.0, topo, 20.0, roman8, Align::Right));
    r.pageHeader.add(report::textItem(QStringLiteral("Crédito"), 162.5 - 20.0, topo, 20.0, roman8, Align::Right));
    r.pageHeader.add(report::textItem(QStringLiteral("Saldo"), 193.1 - 20.0, topo, 20.0, roman8, Align::Right));

    report::Group classe;
    classe.field = QStringLiteral("GR");
    // Each change of class opens a band 1 high holding a rule.
    classe.header.height = 1.0;
    regua(classe.header, 0.5);
    r.groups.push_back(std::move(classe));

    r.detail.height = 3.7;
    // A row with movement links through CONTA to the lines behind its figures; a row without
    // movement gives an empty string.
    r.detail.link = [](const report::Row& row) { return row.asString(QStringLiteral("CONTA")); };
    Item desc = report::textItem(QString(), 8.5, 0, 75.1, roman8);
    desc.kind = Item::Memo;
    desc.field = QStringLiteral("BALCO2");
    desc.stretch = true; // long titles wrap instead of running under the amounts
    r.detail.add(desc);
    valor(r.detail, "SALDOANTERIOR", 102.4);
    valor(r.detail, "DEBIT", 132.6);
    valor(r.detail, "CREDI", 162.7);
    valor(r.detail, "SALDOATUAL", 193.4);

    r.pageFooter.height = 2.0;
    regua(r.pageFooter, 0.5);

    r.summary.height = 6.0;
    regua(r.summary, 0.5);
    r.summary.add(report::textItem(QStringLiteral("T O T A L  . . ."), 7.4, 1.5, 40.0, roman8));
    valor(r.summary, "TSALDOANTERIOR", 102.4);
    valor(r.summary, "TDEBIT", 132.6);
    valor(r.summary, "TCREDI", 162.7);
    valor(r.summary, "TSALDOATUAL", 193.4);
    // valor places fields at top 0. Only those Field items are moved down to 1.5, level with the
    // "T O T A L" text item.
    for (Item& it : r.summary.items)
        if (it.kind == Item::Field)
            it.rect.moveTop(1.5);
    regua(r.summary, 5.2);
    // The table shares r.rows with the report, so it reads BALCO, TITCO and the amounts from the
    // same flattened rows.
    r.tabela = tabela(r.name, r.rows);
    return r;
}

} // namespace balancete
