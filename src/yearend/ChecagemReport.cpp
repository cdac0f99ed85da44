/*
 * Builds the two printouts of the journal checks. The result listing takes its rows from the Linha
 * descriptions in memory. The journal excerpt takes its rows from a dataset that the caller first
 * opens with abreTrecho, using the statement checagem::comandoTrecho gives, and then passes to
 * trecho. Both are Letter size and use the same small helpers for fixed-position text and for
 * fields bound to a column. The excerpt groups its rows on IMP, so each entry ends with a footer
 * of debit and credit sums.
 */
#include "ChecagemReport.h"

#include "platform/text/Formats.h"
#include "reports/PartesRelatorio.h"

namespace checagemreport {

using report::Item;

namespace {

// The printer-style face at the given size; bold stays off unless asked.
report::FontSpec draft10(double pontos, bool negrito = false) { return {QStringLiteral("Draft 10cpi"), pontos, negrito}; }

Item texto(const QString& t, double x, double y, double w, const report::FontSpec& f, report::Align a = report::Align::Left)
{
    return report::textItem(t, x, y, w, f, a);
}

// A bound item starts as an empty text item; setting kind Field and the column name makes the
// report take its value from each row.
Item campo(const QString& nome, double x, double y, double w, const report::FontSpec& f, report::Align a = report::Align::Left)
{
    Item it = report::textItem(QString(), x, y, w, f, a);
    it.kind = Item::Field;
    it.field = nome;
    return it;
}

// Column edges of the excerpt (mm from the margin).
constexpr double kSeq = 2.0, kTitco = 14.0, kData = 66.0, kConta = 86.0, kHisto = 102.0, kDebito = 176.0, kCredito = 201.0;

} // namespace

// Each Linha becomes one row with a single DESCR column. Only descr is kept, so `de` and `ate` do
// not appear on paper.
report::Report resultado(const QList<checagem::Linha>& linhas)
{
    std::vector<std::vector<QVariant>> rows;
    for (const checagem::Linha& l : linhas)
        rows.push_back({l.descr});
    report::Report r;
    r.name = QStringLiteral("Resultado da Checagem");
    r.paper = report::Paper::Letter;
    r.rows = std::make_shared<report::TableRows>(QStringList{QStringLiteral("DESCR")}, std::move(rows));
    // The 30 mm header holds the title at 16.7 mm and the rule at 27.5 mm, below the page number
    // at 9.3 mm.
    r.pageHeader.height = 30.0;
    r.pageHeader.add(texto(QStringLiteral("RESULTADO DA CHECAGEM DO DIARIO"), 0, 16.7, 181.8, draft10(14, true), report::Align::Center));
    Item pagina = texto(QStringLiteral("0"), 160.0, 9.3, 40.0, draft10(12, true), report::Align::Right);
    // Marked as the page number item; the text "0" is only what it was created with.
    pagina.kind = Item::PageNumber;
    r.pageHeader.add(pagina);
    r.pageHeader.add(partes::regua(0, 203.3, 27.5));
    r.detail.height = 4.4;
    Item descr = campo(QStringLiteral("DESCR"), 7.4, 0, 196.0, draft10(10));
    descr.kind = Item::Memo; // a record line with a long description wraps
    descr.stretch = true;
    r.detail.add(descr);
    r.summary.height = 3.0;
    r.summary.add(partes::regua(0, 203.3, 1.0));
    return r;
}

// Closes first so the same dataset can be reopened on another range. The connection and command
// are set before open.
void abreTrecho(db::ClientDataSet& q, db::Connection& c, qint64 de, qint64 ate)
{
    q.close();
    q.connection = &c;
    q.commandText = checagem::comandoTrecho(de, ate);
    q.open();
}

report::Report trecho(const cabecalho::Cliente& cliente, db::ClientDataSet& q)
{
    const report::FontSpec f = partes::roman20();
    report::Report r;
    r.name = QStringLiteral("Diário");
    r.paper = report::Paper::Letter;
    r.rows = report::rowsOf(q);

    report::Band& h = r.pageHeader;
    h.height = 45.0;
    h.add(texto(cliente.clnt1, 2.0, 4.0, 150.0, draft10(12, true)));
    h.add(texto(QStringLiteral("Exercício de ") + cliente.mexer, 2.0, 9.5, 150.0, draft10(12, true)));
    Item pagina = texto(QStringLiteral("Pag. 00 de 00"), 160.0, 4.0, 41.0, draft10(10), report::Align::Right);
    pagina.kind = Item::PageNumber;
    h.add(pagina);
    h.add(texto(QStringLiteral("D  I  Á  R  I  O"), 0, 20.0, 203.3, draft10(16, true), report::Align::Center));
    h.add(partes::regua(0, 203.3, 34.0, report::LineStyle::Double));
    h.add(texto(QStringLiteral("TITULO DA CONTA"), kTitco, 37.0, 50.0, f));
    h.add(texto(QStringLiteral("DATA"), kData, 37.0, 18.0, f));
    h.add(texto(QStringLiteral("CONTA"), kConta, 37.0, 15.0, f));
    h.add(texto(QStringLiteral("HISTÓRICO"), kHisto, 37.0, 50.0, f));
    // The money constants name right edges, so each 25 mm box is placed to their left: DÉBITO
    // spans 151 to 176 mm and CRÉDITO spans 176 to 201 mm.
    h.add(texto(QStringLiteral("DÉBITO"), kDebito - 25.0, 37.0, 25.0, f, report::Align::Right));
    h.add(texto(QStringLiteral("CRÉDITO"), kCredito - 25.0, 37.0, 25.0, f, report::Align::Right));
    h.add(partes::regua(0, 203.3, 41.5, report::LineStyle::Double));

    r.detail.height = 3.7;
    Item seq = campo(QStringLiteral("SEQ"), kSeq, 0, 11.0, f);
    // SEQ is printed through asInteger as a plain whole number.
    seq.value = [](const report::Row& row) { return QString::number(row.asInteger(QStringLiteral("SEQ"))); };
    r.detail.add(seq);
    r.detail.add(campo(QStringLiteral("TITCO"), kTitco, 0, 51.0, f));
    Item data = campo(QString(), kData, 0, 19.0, f);
    data.value = partes::data;
    r.detail.add(data);
    r.detail.add(campo(QStringLiteral("BALCO"), kConta, 0, 15.0, f));
    Item discri = campo(QStringLiteral("DISCRI"), kHisto, 0, 48.0, f);
    discri.kind = Item::Memo;
    discri.stretch = true;
    r.detail.add(discri);
    // Detail values use no thousands separator; the group footer below uses "#,0.00".
    for (const auto& [nome, direita] : {std::pair{QStringLiteral("DEBIT"), kDebito}, std::pair{QStringLiteral("CREDI"), kCredito}}) {
        Item v = campo(nome, direita - 25.0, 0, 25.0, f, report::Align::Right);
        v.format = QStringLiteral("#0.00;-#0.00");
        r.detail.add(v);
    }

    // Grouping on IMP gives a footer after each run of rows with the same IMP value. Its Sum items
    // total DEBIT and CREDI for that entry.
    report::Group g;
    g.field = QStringLiteral("IMP");
    g.footer.height = 8.0;
    // The footer rules start at 100 mm, so they span only the history and money columns.
    g.footer.add(partes::regua(100.0, 203.3, 0.5, report::LineStyle::Double));
    g.footer.add(texto(QStringLiteral("T O T A L   G E R A L . . ."), kHisto, 2.2, 50.0, f));
    for (const auto& [nome, direita] : {std::pair{QStringLiteral("DEBIT"), kDebito}, std::pair{QStringLiteral("CREDI"), kCredito}}) {
        Item v = campo(nome, direita - 25.0, 2.2, 25.0, f, report::Align::Right);
        v.kind = Item::Sum;
        v.format = QStringLiteral("#,0.00;-#,0.00");
        g.footer.add(v);
    }
    g.footer.add(partes::regua(100.0, 203.3, 6.5, report::LineStyle::Double));
    r.groups.push_back(std::move(g));

    r.pageFooter.height = 4.0;
    r.pageFooter.add(partes::regua(0, 203.3, 1.0, report::LineStyle::Double));
    r.summary.height = 12.0;
    r.summary.add(partes::regua(0, 203.3, 1.0, report::LineStyle::Double));
    r.summary.add(texto(QStringLiteral("F I M"), 0, 4.0, 203.3, draft10(12, true), report::Align::Center));
    r.summary.add(partes::regua(0, 203.3, 9.0, report::LineStyle::Double));
    return r;
}

} // namespace checagemreport
