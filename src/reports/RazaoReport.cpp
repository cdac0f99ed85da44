/*
 * Builds the ledger (Razão) from the journal table condia_tce joined to the chart conpla_tce.
 * `abre` runs the query that `comando` writes from a `Selecao`. `relatorio` then lays out those
 * rows as a page header, one group per BALCO that starts a new page, the detail lines and the page
 * footer. Before the layout is built, `totais` makes one pass over every row and sums each
 * account's debits and credits. The group footer looks up those sums by BALCO to print the balance
 * from the account's last line. Each detail line carries a `Chave` text that the preview can
 * follow back to its record.
 */
#include "RazaoReport.h"

#include "platform/db/Statement.h"
#include "platform/text/Formats.h"
#include "reports/PartesRelatorio.h"

#include <cmath>

#include <QHash>

namespace razaoreport {

using report::Item;

// The account and the prefix are separate conditions, so both can apply together. The period and
// vínculo conditions follow them. `eCondicoes` puts " AND " before each one so the result can
// follow the fixed WHERE.
QString condicoes(const Selecao& s)
{
    QStringList c;
    if (!s.conta.isEmpty())
        c << QStringLiteral("condia_tce.balco=") + db::quoted(s.conta);
    if (!s.prefixo.isEmpty())
        c << QStringLiteral("condia_tce.balco starting with ") + db::quoted(s.prefixo);
    return selecao::eCondicoes(c + selecao::condicoesPeriodo(s.de, s.ate, s.vinculo));
}

QString comando(const Selecao& s)
{
    return QStringLiteral("select conpla_tce.titco,condia_tce.* from condia_tce inner join conpla_tce on conpla_tce.balco=condia_tce.balco "
                          "where not condia_tce.balco is null ") +
           condicoes(s) + QStringLiteral(" order by condia_tce.balco,datae");
}

// Example: debits 50.00 and credits 80.25 give d = -30.25, so the result is credito 30.25 with the
// mark "C". Equal totals give zero on both sides and an empty mark.
Saldo saldo(double debitos, double creditos)
{
    // cents decide: float sums of equal columns may differ in the last bits
    const double d = report::centavos(debitos - creditos);
    Saldo s;
    if (d > 0) {
        s.debito = d;
        s.marca = QStringLiteral("D");
    } else if (d < 0) {
        s.credito = -d;
        s.marca = QStringLiteral("C");
    }
    return s;
}

// When the code is not in the chart, all defaults are returned: not found, not a title, empty
// titco. `titulo` is judged from the code as typed, not from what the table stores.
ContaTipada verificaConta(db::Connection& c, const QString& balco)
{
    ContaTipada t;
    db::Query q(c);
    q.open(QStringLiteral("select BALCO, TITCO from CONPLA_TCE where BALCO = ") + db::quoted(balco));
    if (q.eof())
        return t;
    t.encontrada = true;
    t.titco = q.text(QStringLiteral("TITCO"));
    t.titulo = ehTitulo(balco);
    return t;
}

// Writes "sequencia;ISO date;balco" in that order. `de` splits on ';' and reverses it, so a code
// containing ';' cannot be read back.
QString Chave::texto() const
{
    return QStringLiteral("%1;%2;%3").arg(sequencia).arg(data.toString(Qt::ISODate), balco);
}

// Returns nothing when there are not exactly three parts, when the sequence is zero or unreadable
// (toLongLong gives 0), or when the date is invalid. An empty link text therefore yields nothing.
std::optional<Chave> Chave::de(const QString& texto)
{
    const QStringList p = texto.split(QLatin1Char(';'));
    if (p.size() != 3)
        return std::nullopt;
    Chave k{p[0].toLongLong(), QDate::fromString(p[1], Qt::ISODate), p[2]};
    if (k.sequencia == 0 || !k.data.isValid())
        return std::nullopt;
    return k;
}

// The dataset is closed first so that the new command text takes effect on open. The index repeats
// the ORDER BY, so rows stay grouped by account and then by date.
void abre(db::ClientDataSet& q, db::Connection& c, const Selecao& s)
{
    q.close();
    q.connection = &c;
    q.commandText = comando(s);
    q.open();
    q.setIndexFieldNames(QStringLiteral("balco;datae"));
}

namespace {

using Totais = QHash<QString, std::pair<double, double>>;

// Debit and credit totals per account, added in printing order.
std::shared_ptr<const Totais> totais(const report::RowSource& rows)
{
    // Keys are the raw BALCO texts, the same ones the footer lambda reads, so the two lookups
    // match. An account that is absent reads as zero and zero, and so prints no balance.
    auto t = std::make_shared<Totais>();
    const int balco = rows.fieldIndex(QStringLiteral("BALCO"));
    const int debit = rows.fieldIndex(QStringLiteral("DEBIT"));
    const int credi = rows.fieldIndex(QStringLiteral("CREDI"));
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto& p = (*t)[rows.value(i, balco).toString()];
        p.first += rows.value(i, debit).toDouble();
        p.second += rows.value(i, credi).toDouble();
    }
    return t;
}

// Places the client block, the two vínculo title lines, the page number and the centred heading.
// Their positions come from `l`, so the system ledger can move them.
void cabecalhoPagina(report::Band& b, const cabecalho::Cliente& c, const selecao::Titulos& t, const Leiaute& l)
{
    b.height = l.alturaCabecalho;
    partes::blocoCliente(b, c, 42.3, 23.0);
    b.add(partes::rotulo(t.linha1, 42.1, l.linha1Topo));
    b.add(partes::rotulo(t.linha2, 42.1, l.linha2Topo));
    b.add(partes::pagina(l.paginaDireita, l.paginaTopo, partes::draft10(10)));
    b.add(partes::tituloCentrado(l.titulo, l.tituloCentro, l.tituloTopo));
}

// The footer's debit and credit sums come from the report's Sum items. The balance does not: it
// comes from the precomputed totals, because the footer is evaluated on the account's last row.
void grupoConta(report::Report& r, std::shared_ptr<const Totais> tot, const Leiaute& l)
{
    const report::FontSpec f = partes::roman20();
    report::Group g;
    g.field = QStringLiteral("BALCO");
    g.newPage = true;
    g.repeatHeader = true; // an account's second page names it and its columns too
    g.header.height = 16.7;
    g.header.add(partes::campo(QStringLiteral("BALCO"), 23.3, 0.5, 35.0, partes::draft10(11, true)));
    // the title stops at the page edge
    Item titco = partes::campo(QStringLiteral("TITCO"), l.titcoEsquerda, 0.5, 141.0, partes::draft10(11, true));
    // The printed title is cut to 55 characters, whatever its stored length.
    titco.value = [](const report::Row& row) { return row.asString(QStringLiteral("TITCO")).left(55); };
    g.header.add(titco);
    g.header.add(partes::regua(23.3, 169.1, 5.6));
    g.header.add(partes::rotulo(QStringLiteral("DATA"), 24.3, 7.5));
    g.header.add(partes::rotulo(QStringLiteral("HISTÓRICO"), 43.1, 7.5));
    g.header.add(partes::rotulo(QStringLiteral("DÉBITO"), 0, 7.5, f, 141.3));
    g.header.add(partes::rotulo(QStringLiteral("CRÉDITO"), 0, 7.5, f, 162.7));
    g.header.add(partes::rotulo(QStringLiteral("D/C"), 0, 7.5, f, 169.1));
    g.header.add(partes::regua(23.3, 169.1, 12.4));

    g.footer.height = 20.9;
    g.footer.add(partes::regua(111.4, 169.1, 0.8));
    g.footer.add(partes::rotulo(QStringLiteral("T O T A L   G E R A L . . ."), 60.6, 2.5));
    g.footer.add(partes::valor(QStringLiteral("DEBIT"), 141.3, 2.5, Item::Sum));
    g.footer.add(partes::valor(QStringLiteral("CREDI"), 162.7, 2.5, Item::Sum));
    g.footer.add(partes::regua(111.4, 169.1, 7.1));
    g.footer.add(partes::rotulo(QStringLiteral("S A L D O . . . . . . . . ."), 60.9, 8.7));
    // the footer sees the account's last line
    auto saldoDe = [tot](const report::Row& row) {
        const auto p = tot->value(row.asString(QStringLiteral("BALCO")));
        return saldo(p.first, p.second);
    };
    // Each balance side prints its amount, exposes it as a number rounded to cents, and shows only
    // when that side is above zero. This means at most one side appears on a given footer.
    Item debito = partes::valor(QString(), 141.3, 8.7);
    debito.value = [saldoDe](const report::Row& row) { return text::formatFloat(partes::kFormatoValor, saldoDe(row).debito); };
    debito.number = [saldoDe](const report::Row& row) { return std::round(saldoDe(row).debito * 100) / 100; };
    debito.visible = [saldoDe](const report::Row& row) { return saldoDe(row).debito > 0; };
    g.footer.add(debito);
    Item credito = partes::valor(QString(), 163.0, 8.7);
    credito.value = [saldoDe](const report::Row& row) { return text::formatFloat(partes::kFormatoValor, saldoDe(row).credito); };
    credito.number = [saldoDe](const report::Row& row) { return std::round(saldoDe(row).credito * 100) / 100; };
    credito.visible = [saldoDe](const report::Row& row) { return saldoDe(row).credito > 0; };
    g.footer.add(credito);
    // This item has no field name. Its kind is set to Field so that its computed value (the
    // "D"/"C" mark) is printed as data.
    Item marca = report::textItem(QString(), 165.4, 8.7, 5.0, f);
    marca.kind = Item::Field;
    marca.value = [saldoDe](const report::Row& row) { return saldoDe(row).marca; };
    marca.visible = [saldoDe](const report::Row& row) { return !saldoDe(row).marca.isEmpty(); };
    g.footer.add(marca);
    g.footer.add(partes::regua(60.6, 169.1, 13.0, report::LineStyle::Double));
    r.groups.push_back(std::move(g));
}

} // namespace

// Only the text columns get a width; the date, money and integer columns take whatever `coluna`
// gives by default.
report::Tabela tabela(const QString& nome, std::shared_ptr<const report::RowSource> linhas)
{
    using report::Coluna;
    using report::coluna;
    report::Tabela t;
    t.nome = nome;
    t.linhas = std::move(linhas);
    t.colunas = {coluna(QStringLiteral("Conta"), Coluna::Tipo::Texto, QStringLiteral("BALCO"), 14),
                 coluna(QStringLiteral("Título da conta"), Coluna::Tipo::Texto, QStringLiteral("TITCO"), 32),
                 coluna(QStringLiteral("Data"), Coluna::Tipo::Data, QStringLiteral("DATAE")),
                 coluna(QStringLiteral("Histórico"), Coluna::Tipo::Texto, QStringLiteral("DISCRI"), 60),
                 coluna(QStringLiteral("Débito"), Coluna::Tipo::Valor, QStringLiteral("DEBIT")),
                 coluna(QStringLiteral("Crédito"), Coluna::Tipo::Valor, QStringLiteral("CREDI")),
                 coluna(QStringLiteral("Sequência"), Coluna::Tipo::Inteiro, QStringLiteral("SEQUENCIA"))};
    return t;
}

// `q` must already be open (see `abre`). With no rows, only the name, paper, rows and table are
// set, giving a blank page with no header or groups.
report::Report relatorio(const cabecalho::Cliente& cliente, db::ClientDataSet& q, const selecao::Vinculo& v, const Leiaute& leiaute)
{
    report::Report r;
    r.name = QStringLiteral("Razão");
    r.paper = report::Paper::Letter;
    r.rows = report::rowsOf(q);
    r.tabela = tabela(r.name, r.rows);
    if (r.rows->rowCount() == 0)
        return r; // a blank page; the table keeps its header
    cabecalhoPagina(r.pageHeader, cliente, selecao::titulos(v), leiaute);
    grupoConta(r, totais(*r.rows), leiaute);
    r.detail.height = 3.7;
    // The link is what a double-click in the preview returns to `Chave::de`. SEQUENCIA is read as
    // a float and truncated to an integer, and BALCO is trimmed here but not in `totais`.
    r.detail.link = [](const report::Row& row) {
        return Chave{qint64(row.asFloat(QStringLiteral("SEQUENCIA"))), row.value(QStringLiteral("DATAE")).toDateTime().date(),
                     row.asString(QStringLiteral("BALCO")).trimmed()}
            .texto();
    };
    Item data = report::textItem(QString(), 24.6, 0, 18.0, partes::roman20());
    data.kind = Item::Field;
    data.value = partes::data;
    r.detail.add(data);
    Item discri = partes::campo(QStringLiteral("DISCRI"), 42.9, 0, 74.6);
    // As a stretching memo, a long history grows its line beyond the 3.7 mm band height instead of
    // being clipped.
    discri.kind = Item::Memo;
    discri.stretch = true;
    r.detail.add(discri);
    r.detail.add(partes::valor(QStringLiteral("DEBIT"), 141.3, 0));
    r.detail.add(partes::valor(QStringLiteral("CREDI"), 162.7, 0));
    partes::rodape(r, 23.5, 169.3, leiaute.alturaRodape);
    return r;
}

} // namespace razaoreport
