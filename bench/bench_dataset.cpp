// Opening the journal dataset on a large year and applying appended lines,
// against the bare client library in the same run (wall and processor time:
// on a loaded machine the processor-time ratio is the steadier one).
//   bench_dataset [DIR] [--tamanho N]
// DIR keeps the generated installation between runs (default: bench-data).
#include "BenchData.h"
#include "data/Credentials.h"
#include "demo/Demo.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>


int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString dir = QStringLiteral("bench-data");
    int tamanho = 470;
    bench::args(app.arguments(), dir, tamanho);
    try {
        // bench::year is used rather than instalacao, so CONDIA_TCE holds the routine events'
        // lines that this benchmark reads and appends to.
        const demo::Paths p = bench::year(dir, tamanho);
        const std::unique_ptr<db::Connection> conn = bench::connectYear(p);
        db::Connection& c = *conn;
        const long lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toLongLong();
        out << "journal lines: " << lines << "\n";
        out.flush();

        const QString sql = QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE");
        // Processor time is taken around each timed part beside wall time; it covers every thread
        // of the process.
        const double cpuBare0 = bench::processorSeconds();
        const double bare = bench::bareFetch(c, sql);
        const double cpuBare = bench::processorSeconds() - cpuBare0;
        QElapsedTimer t;

        // the journal dataset as the data module opens it, with its index
        const long before = bench::residentKb("VmRSS:");
        // The resident size read just before opening is subtracted below to give the dataset's own
        // share.
        const double cpuOpen0 = bench::processorSeconds();
        t.start();
        db::ClientDataSet ds(QStringLiteral("cdscondia"));
        ds.connection = &c;
        ds.commandText = sql;
        // The six-field index is set in afterOpen, so the opened time includes building it.
        ds.afterOpen = [](db::ClientDataSet& d) { d.setIndexFieldNames(QStringLiteral("DATAE;IE;IMP;VINGRUPO;VINCODIGO;BALCO")); };
        ds.open();
        const double opened = t.elapsed() / 1000.0;
        const double cpuOpen = bench::processorSeconds() - cpuOpen0;
        const long rss = bench::residentKb("VmRSS:");
        out << QStringLiteral("open: bare fetch %1 s (%2 rows/s), dataset with index %3 s, ratio %4 (target <= 1.5); "
                              "processor %5 s and %6 s, processor-time ratio %7\n")
                   .arg(bare, 0, 'f', 2).arg(qRound(lines / bare)).arg(opened, 0, 'f', 2).arg(opened / bare, 0, 'f', 2)
                   .arg(cpuBare, 0, 'f', 2).arg(cpuOpen, 0, 'f', 2).arg(cpuOpen / cpuBare, 0, 'f', 2);
        // Sizes are integer kB divided by 1024. For example, before 200000 kB and rss 500000 kB
        // print 488 MB resident and 292 MB for the dataset.
        out << QStringLiteral("memory: resident %1 MB (dataset %2 MB; target < 300 MB)\n").arg(rss / 1024).arg((rss - before) / 1024);
        out.flush();

        // applyUpdates of 100,000 appended lines against INSERT ... SELECT
        const int n = int(std::min<long>(100000, lines));
        // The SEQUENCIA=-1 filter opens a dataset with the table's columns and, when no line has
        // that key, no rows. tableName tells applyUpdates which table to write the appended lines
        // to.
        db::ClientDataSet app100(QStringLiteral("CDSCONDIA"));
        app100.connection = &c;
        app100.commandText = QStringLiteral("SELECT * FROM CONDIA_TCE WHERE SEQUENCIA=-1");
        app100.tableName = QStringLiteral("CONDIA_TCE");
        app100.open();
        ds.first();
        // Pairs each target column with the same-named column of the journal dataset, or with -1
        // when ds has none; a -1 column is posted as a null value.
        std::vector<std::pair<int, int>> map;
        for (int i = 0; i < app100.fieldCount(); ++i)
            map.emplace_back(i, ds.fieldIndex(app100.field(i).name()));
        // Copies the first n journal lines, in ds order, into appended records. ds must still be
        // open here; it is closed only afterwards.
        for (int i = 0; i < n; ++i, ds.next()) {
            app100.append();
            for (auto [to, from] : map)
                app100.field(to).setValue(from >= 0 ? ds.field(from).value() : QVariant());
            // Set after the copy, so in every appended line the original key is replaced by 0.
            app100.field(app100.fieldIndex(QStringLiteral("SEQUENCIA"))).setValue(0);
            app100.post();
        }
        ds.close();
        // the year is left as it was found: lines above this key are removed
        const qint64 maxKey = c.scalar(QStringLiteral("SELECT MAX(SEQUENCIA) FROM CONDIA_TCE")).toLongLong();
        // Only applyUpdates is timed. The cleanup after it runs in its own transaction, outside
        // the measurement, and deletes every line above maxKey.
        t.restart();
        const double cpuApply0 = bench::processorSeconds();
        // The return value is printed below as the number of errors.
        const int errors = app100.applyUpdates(-1);
        const double applied = t.elapsed() / 1000.0;
        const double cpuApply = bench::processorSeconds() - cpuApply0;
        {
            db::Transaction limpa(c);
            c.execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE SEQUENCIA > %1").arg(maxKey));
            limpa.commit();
        }
        // firstKey, together with FIRST n and ORDER BY SEQUENCIA below, copies the n lowest-key
        // lines: as many as were applied.
        const qint64 firstKey = c.scalar(QStringLiteral("SELECT MIN(SEQUENCIA) FROM CONDIA_TCE")).toLongLong();
        // SEQUENCIA is left out of the column list because the INSERT gives it 0 explicitly, as
        // the appended records had.
        QStringList cols;
        for (auto [to, from] : map)
            if (app100.field(to).name() != QLatin1String("SEQUENCIA"))
                cols << app100.field(to).name();
        t.restart();
        const double cpuServer0 = bench::processorSeconds();
        // Timed from before the transaction to after its commit.
        db::Transaction tr(c);
        c.execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, %1) SELECT FIRST %2 0, %1 FROM CONDIA_TCE WHERE SEQUENCIA >= %3 ORDER BY SEQUENCIA")
                      .arg(cols.join(QLatin1Char(','))).arg(n).arg(firstKey));
        tr.commit();
        const double server = t.elapsed() / 1000.0;
        const double cpuServer = bench::processorSeconds() - cpuServer0;
        {
            // Runs the same cleanup again, so the year is left with the lines it had before this
            // run.
            db::Transaction limpa(c);
            c.execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE SEQUENCIA > %1").arg(maxKey));
            limpa.commit();
        }
        out << QStringLiteral("apply: %1 lines in %2 s (%3 errors), INSERT ... SELECT %4 s, ratio %5 (target <= 3); processor-time ratio %6\n")
                   .arg(n).arg(applied, 0, 'f', 2).arg(errors).arg(server, 0, 'f', 2).arg(applied / server, 0, 'f', 2)
                   .arg(cpuApply / cpuServer, 0, 'f', 2);
        // VmHWM is the process's peak resident size over the whole run, not its size at this
        // point.
        out << QStringLiteral("peak resident: %1 MB\n").arg(bench::residentKb("VmHWM:") / 1024);
    } catch (const db::DbError& e) {
        out << "Erro: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
