// Year end on a large year: the consolidated closing (procedure, bank-account
// totals, commit) against a bare server-side total of the journal by account,
// and the trial balance of the year to PDF and to XLSX against the bare fetch
// of BALANCETE_TCE, each pair measured in the same run.
//   bench_fechamento [DIR] [--tamanho N]
#include "BenchData.h"
#include "data/Credentials.h"
#include "platform/db/Connection.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "reports/BalanceteReport.h"
#include "reports/CabecalhoReport.h"
#include "yearend/ClosingRun.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QString dir = QStringLiteral("bench-data");
    int tamanho = 470;
    bench::args(app.arguments(), dir, tamanho);
    try {
        // year makes sure the routine journal lines exist before the closing runs on them.
        const demo::Paths p = bench::year(dir, tamanho);
        const std::unique_ptr<db::Connection> conn = bench::connectYear(p);
        db::Connection& c = *conn;
        out << "journal lines: " << c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toLongLong() << "\n";
        out.flush();

        int rows = 0;
        // rows is overwritten by each bareFetch, so it always holds the count from the last one.
        const QString bare = QStringLiteral("SELECT BALCO, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE GROUP BY BALCO");
        bench::bareFetch(c, bare, &rows); // warms the cache for both
        // Only the second fetch, run after the cache is warm, is timed.
        const double totals = bench::bareFetch(c, bare, &rows);
        fechamento::Parametros par;
        par.data = QStringLiteral("31/12/2008");
        QElapsedTimer t;
        t.start();
        // The closing is timed with its commit included and compared with the server-side totals
        // by account; par.data sets the closing date to the last day of 2008.
        fechamento::executa(c, par, QString());
        const double closing = t.elapsed() / 1000.0;
        out << QStringLiteral("closing (consolidated, procedure + bank totals + commit): %1 s; bare SELECT BALCO, SUM(DEBIT), SUM(CREDI) ... GROUP BY BALCO "
                              "(%2 rows): %3 s; ratio %4 (target <= 3)\n")
                   .arg(closing, 0, 'f', 2).arg(rows).arg(totals, 0, 'f', 2).arg(closing / totals, 0, 'f', 2);
        // Counts the lines with IE 35 or 36 after the closing has run.
        out << "closing lines: " << c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")).toLongLong() << "\n";
        out.flush();

        const QDate de(2008, 1, 1), ate(2008, 12, 31);
        // These SQL literals are written month/day/year, while periodo below gets day/month/year
        // strings; either way the range is the whole of 2008.
        const QString bareBal = QStringLiteral("SELECT * FROM BALANCETE_TCE('01/01/2008', '12/31/2008')");
        bench::bareFetch(c, bareBal, &rows);
        const double fetch = bench::bareFetch(c, bareBal, &rows);
        // The exported files go to a temporary directory that is removed when the try block ends.
        QTemporaryDir tmp;
        // The header's client data is read once, outside the timing of both formats.
        const cabecalho::Cliente cliente = cabecalho::le(c);
        // Each format times the whole chain: loading the balance, building the report, laying out
        // pages and exporting. Only the exporter differs between the two passes.
        for (const char* formato : {"pdf", "xlsx"}) {
            t.restart();
            report::Report r = balancete::relatorio(balancete::carrega(c, de, ate, balancete::periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"))),
                                                    cliente);
            const report::PageList pages = report::layout(r);
            const QString file = tmp.filePath(QStringLiteral("balancete.") + QLatin1String(formato));
            // A failed export is still timed, and its line is printed with "NOT WRITTEN".
            const bool ok = qstrcmp(formato, "pdf") == 0 ? report::exportPdf(pages, file) : report::exportXlsx(pages, file);
            const double ours = t.elapsed() / 1000.0;
            out << QStringLiteral("trial balance of the year to %1 (%2 pages%3): %4 s; bare BALANCETE_TCE fetch (%5 rows): %6 s; ratio %7 (target <= 2)\n")
                       .arg(QString::fromLatin1(formato).toUpper()).arg(pages.count()).arg(ok ? QString() : QStringLiteral(", NOT WRITTEN"))
                       .arg(ours, 0, 'f', 2).arg(rows).arg(fetch, 0, 'f', 2).arg(ours / fetch, 0, 'f', 2);
            out.flush();
        }
    } catch (const db::DbError& e) {
        out << "Erro: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
