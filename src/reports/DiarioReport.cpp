/*
 * Builds the journal printout. modoDe picks the mode from the menu string, and condicoes and
 * comando turn a Selecao into the SQL. abre opens the data set and applies the mode's client
 * order, and relatorio lays bands over that data set's rows. The final journal and the rascunhos
 * share the date group, detail band and table. They differ in header, column positions, whether
 * the record number prints and whether "SISTEMA" dates are hidden.
 */
#include "DiarioReport.h"

#include "reports/PartesRelatorio.h"

#include <QDateTime>

namespace diarioreport {

using report::Item;

Modo modoDe(const QString& tipo)
{
    // Exact, case-sensitive match on the menu string; any other text, empty included, falls
    // through to the final journal.
    if (tipo == QLatin1String("RASCUNHO PERIODO"))
        return Modo::RascunhoPeriodo;
    if (tipo == QLatin1String("RASCUNHO REGISTRO"))
        return Modo::RascunhoRegistro;
    return Modo::Diario;
}

QString condicoes(Modo m, const Selecao& s)
{
    QStringList c;
    // Record mode filters only by SEQ and ignores the dates; the period modes filter only by DATAE
    // and ignore regDe and regAte.
    if (m == Modo::RascunhoRegistro) {
        // A bound of 0 or less is open. 'g' with 15 digits keeps whole record numbers out of
        // exponent form: 1234567 prints as "1234567", where the default precision of 6 would give
        // "1.23457e+06".
        if (s.regDe > 0)
            c << QStringLiteral("SEQ>=") + QString::number(s.regDe, 'g', 15);
        if (s.regAte > 0)
            c << QStringLiteral("SEQ<=") + QString::number(s.regAte, 'g', 15);
    } else {
        if (s.de.isValid())
            c << selecao::condicaoData(">=", s.de);
        if (s.ate.isValid())
            c << selecao::condicaoData("<=", s.ate);
    }
    // The vínculo conditions join in every mode, after the range ones, and every part is ANDed.
    c << selecao::condicoesVinculo(s.vinculo);
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

QString comando(Modo m, const Selecao& s)
{
    // The inner join drops journal lines whose BALCO has no chart row, so they never print; TITCO
    // comes from the chart. There is no ORDER BY: abre sorts on the client.
    return QStringLiteral("select conpla_tce.titco,condia_tce.* from condia_tce INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO=CONDIA_TCE.BALCO") +
           condicoes(m, s);
}

QString indice(Modo m)
{
    return m == Modo::Diario ? QStringLiteral("DATAE;IE;IMP;SEQ;BALCO") : QStringLiteral("DATAE;SEQ;IMP");
}

bool ocultaData(const QString& titco)
{
    // Case-sensitive prefix test: "SISTEMA X" hides the date, "Sistema X" does not.
    return titco.left(7) == QLatin1String("SISTEMA");
}

void abre(db::ClientDataSet& q, db::Connection& c, Modo m, const Selecao& s)
{
    // The data set is closed before its command changes, and the index is set only after open,
    // over the loaded rows.
    q.close();
    q.connection = &c;
    q.commandText = comando(m, s);
    q.open();
    q.setIndexFieldNames(indice(m));
}

namespace {

// Where the columns of a layout sit (mm).
struct Colunas {
    double seq;          // < 0: no record number
    // titco, balco and discri are left edges; debito and credito are right edges, since valor
    // right-aligns its 25 mm box to end there.
    double titco, titcoLargura, balco, discri, discriLargura, debito, credito;
    double rotuloData;
};

void detalhe(report::Report& r, const Colunas& k)
{
    const report::FontSpec f = partes::roman20();
    r.detail.height = 3.7;
    if (k.seq >= 0) {
        // The 8.2 mm box ends at k.seq + 8.2, so it starts at k.seq and the number is
        // right-aligned inside it.
        Item seq = partes::campo(QStringLiteral("SEQ"), 0, 0, 8.2, f, k.seq + 8.2);
        seq.format = QStringLiteral("0");
        r.detail.add(seq);
    }
    // the title is cut to its column, 20 characters to the inch
    const int caracteres = int(k.titcoLargura / (25.4 / 20.0));
    // With the final journal's 59.8 mm column, int(59.8 / 1.27) = 47 characters are kept; the
    // rascunho's 48.7 mm keeps 38.
    Item titco = partes::campo(QStringLiteral("TITCO"), k.titco, 0, k.titcoLargura, f);
    titco.value = [caracteres](const report::Row& row) { return row.asString(QStringLiteral("TITCO")).left(caracteres); };
    r.detail.add(titco);
    r.detail.add(partes::campo(QStringLiteral("BALCO"), k.balco, 0, 25.0, f));
    Item discri = partes::campo(QStringLiteral("DISCRI"), k.discri, 0, k.discriLargura, f);
    discri.kind = Item::Memo;
    discri.stretch = true;
    r.detail.add(discri);
    // A zero debit or credit prints blank, because valor hides a zero plain field.
    r.detail.add(partes::valor(QStringLiteral("DEBIT"), k.debito, 0));
    r.detail.add(partes::valor(QStringLiteral("CREDI"), k.credito, 0));
}

void grupoData(report::Report& r, const Colunas& k, bool final)
{
    report::Group g;
    // The key is the ISO date of DATAE, so lines of one calendar day share a group whatever their
    // time. Both index orders start with DATAE, so each day is one contiguous group.
    g.key = [](const report::Row& row) { return row.value(QStringLiteral("DATAE")).toDateTime().date().toString(Qt::ISODate); };
    g.header.height = 3.7;
    g.header.add(partes::rotulo(QStringLiteral("DATA"), k.rotuloData, 0));
    Item data = report::textItem(QString(), 25.7, 0, 30.0, partes::roman20());
    data.kind = Item::Field;
    data.value = partes::data;
    // Only the final journal hides the date; the rascunhos set no visible test, so their dates
    // always print.
    if (final)
        data.visible = [](const report::Row& row) { return !ocultaData(row.asString(QStringLiteral("TITCO"))); };
    g.header.add(data);

    // Per-day footer: DEBIT and CREDI summed over the group's lines between two rules. Sum items
    // carry no zero test, so the totals always show.
    g.footer.height = 14.0;
    g.footer.add(partes::regua(k.rotuloData, 199.2, 1.0));
    g.footer.add(partes::rotulo(QStringLiteral("T O T A L   G E R A L . . ."), 90.2, 3.0));
    g.footer.add(partes::valor(QStringLiteral("DEBIT"), k.debito, 3.0, Item::Sum));
    g.footer.add(partes::valor(QStringLiteral("CREDI"), k.credito, 3.0, Item::Sum));
    g.footer.add(partes::regua(k.rotuloData, 199.2, 7.5));
    r.groups.push_back(std::move(g));
}

// "DÉBITO" and "CRÉDITO" are 40 mm right-aligned boxes ending at the given edges, under the value
// columns; the other labels start at their x.
void colunasCabecalho(report::Band& b, double y, double titulo, double conta, double historico, double debito, double credito)
{
    b.add(partes::rotulo(QStringLiteral("TITULO DA CONTA"), titulo, y));
    b.add(partes::rotulo(QStringLiteral("CONTA"), conta, y));
    b.add(partes::rotulo(QStringLiteral("HISTÓRICO"), historico, y));
    b.add(partes::rotulo(QStringLiteral("DÉBITO"), 0, y, partes::roman20(), debito));
    b.add(partes::rotulo(QStringLiteral("CRÉDITO"), 0, y, partes::roman20(), credito));
}

const QString kTitulo = QStringLiteral("D  I  Á  R  I  O");

// Final header: client block with address and CGC, the two selection title lines, the spaced
// title, the page number and two rules around the column labels.
void cabecalhoFinal(report::Band& b, const cabecalho::Cliente& c, const selecao::Titulos& t)
{
    b.height = 51.9;
    partes::blocoCliente(b, c, 42.3, 23.0);
    b.add(partes::rotulo(t.linha1, 42.3, 20.9));
    b.add(partes::rotulo(t.linha2, 42.3, 24.6));
    // kTitulo's 16 characters give 16 × 25.4 / 6 + 4 ≈ 71.7 mm, centred on 101.2 mm, so the box
    // spans about 65.3 to 137.1 mm.
    b.add(partes::tituloCentrado(kTitulo, (84.7 + 117.7) / 2, 33.9));
    b.add(partes::pagina(197.9, 34.4, partes::draft10(10)));
    b.add(partes::regua(15.1, 199.2, 41.8));
    colunasCabecalho(b, 43.7, 15.9, 92.3, 105.6, 175.9, 199.5);
    b.add(partes::regua(15.1, 199.2, 48.7));
}

// The rascunho header keeps logo, name and year but has no address or CGC line, and its page
// number uses the small roman font.
void cabecalhoRascunho(report::Band& b, const cabecalho::Cliente& c, const selecao::Titulos& t)
{
    b.height = 45.0;
    partes::logo(b, c, 11.6, 3.2);
    b.add(partes::rotulo(c.clnt1, 30.7, 7.9, partes::draft10(12, true)));
    b.add(partes::rotulo(QStringLiteral("Exercício de ") + c.mexer, 30.7, 14.0, partes::draft10(12, true)));
    b.add(partes::pagina(192.6, 14.8, partes::roman20()));
    b.add(partes::rotulo(t.linha1, 30.7, 20.1));
    b.add(partes::rotulo(t.linha2, 30.7, 24.3));
    b.add(partes::tituloCentrado(kTitulo, (83.3 + 116.4) / 2, 29.1));
    b.add(partes::regua(12.2, 199.2, 36.5));
    colunasCabecalho(b, 38.9, 18.0, 88.9, 102.9, 174.1, 198.2);
    b.add(partes::regua(12.2, 199.2, 43.4));
}

} // namespace

report::Tabela tabela(Modo m, const QString& nome, std::shared_ptr<const report::RowSource> linhas)
{
    using report::Coluna;
    using report::coluna;
    report::Tabela t;
    t.nome = nome;
    t.linhas = std::move(linhas);
    // The record number leads the table only for the rascunhos, as it does on their printout.
    if (m != Modo::Diario)
        t.colunas.push_back(coluna(QStringLiteral("Registro"), Coluna::Tipo::Inteiro, QStringLiteral("SEQ")));
    t.colunas.insert(t.colunas.end(),
                     {coluna(QStringLiteral("Data"), Coluna::Tipo::Data, QStringLiteral("DATAE")),
                      coluna(QStringLiteral("Conta"), Coluna::Tipo::Texto, QStringLiteral("BALCO"), 14),
                      coluna(QStringLiteral("Título da conta"), Coluna::Tipo::Texto, QStringLiteral("TITCO"), 32),
                      coluna(QStringLiteral("Histórico"), Coluna::Tipo::Texto, QStringLiteral("DISCRI"), 60),
                      coluna(QStringLiteral("Débito"), Coluna::Tipo::Valor, QStringLiteral("DEBIT")),
                      coluna(QStringLiteral("Crédito"), Coluna::Tipo::Valor, QStringLiteral("CREDI")),
                      coluna(QStringLiteral("Sequência"), Coluna::Tipo::Inteiro, QStringLiteral("SEQUENCIA"))});
    return t;
}

report::Report relatorio(Modo m, const cabecalho::Cliente& cliente, db::ClientDataSet& q, const selecao::Vinculo& v)
{
    report::Report r;
    r.paper = report::Paper::Letter;
    // The rows are read straight from q, and the table built below shares this same source.
    r.rows = report::rowsOf(q);
    const selecao::Titulos t = selecao::titulos(v);
    if (m == Modo::Diario) {
        r.name = QStringLiteral("Diário");
        cabecalhoFinal(r.pageHeader, cliente, t);
        // Fields in order: seq, titco, titcoLargura, balco, discri, discriLargura, debito,
        // credito, rotuloData; seq -1 leaves the record number out.
        const Colunas k{-1, 14.6, 59.8, 75.7, 109.5, 49.2, 175.9, 199.5, 16.1};
        grupoData(r, k, true);
        detalhe(r, k);
        partes::rodape(r, 15.1, 199.2, 4.0);
    } else {
        // rascunhos are working copies: every date prints, "SISTEMA" titles too
        r.name = QStringLiteral("Rascunho do Diário");
        cabecalhoRascunho(r.pageHeader, cliente, t);
        const Colunas k{7.4, 17.7, 48.7, 67.7, 105.3, 48.7, 173.8, 197.9, 12.4};
        grupoData(r, k, false);
        detalhe(r, k);
        partes::rodape(r, 12.2, 199.2, 4.0);
    }
    // The table is named after the report and reads the same rows.
    r.tabela = tabela(m, r.name, r.rows);
    return r;
}

} // namespace diarioreport
