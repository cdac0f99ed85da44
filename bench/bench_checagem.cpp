// The journal checks on a large older journal (CONDIA): the nine checks in
// one snapshot against the bare fetch of what they read (the journal in its
// order, and the budget tables' monthly sums), measured in the same run.
//   bench_checagem [DIR] [--tamanho N]     (default size 440: about 1,000,000 lines)
#include "BenchData.h"
#include "platform/db/Connection.h"
#include "yearend/Checagem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString dir = QStringLiteral("bench-checagem");
    int tamanho = 440;
    // Defaults are the "bench-checagem" directory and size 440. Only instalacao is called, not
    // year, so CONDIA_TCE is not filled here and the checks run on CONDIA as the installation
    // built it.
    bench::args(app.arguments(), dir, tamanho);
    try {
        out.flush();
        const demo::Paths p = bench::instalacao(dir, tamanho);
        const std::unique_ptr<db::Connection> conn = bench::connectYear(p);
        db::Connection& c = *conn;
        out << "older journal lines: " << c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA")).toLongLong() << "\n";
        out.flush();

        const QStringList bare = {
            QStringLiteral("select * from condia  order by datae, ie, imp,seq"),
            QStringLiteral("select extract(month from dtpag), CAST(sum(vapag) AS DOUBLE PRECISION) from viewvapag inner join desdis on "
                           "desdis.ficha=viewvapag.ficha where desdis.extra='N' group by 1"),
            QStringLiteral("select extract(month from despes.datae), CAST(sum(vadem) AS DOUBLE PRECISION) from despes inner join desdis on "
                           "desdis.ficha=despes.ficha where desdis.extra='N' group by 1"),
            QStringLiteral("select extract(month from receit.dtlan), CAST(sum(varec) AS DOUBLE PRECISION) from receit inner join recdis on "
                           "recdis.ficha=receit.ficha where recdis.extra='N' group by 1"),
        };
        // Each bare query runs in its own read transaction, and their times add up to one figure
        // for the reads the checks make.
        auto fetchAll = [&] {
            double s = 0;
            for (const QString& q : bare) {
                db::Transaction leitura(c, db::Modo::Leitura);
                s += bench::bareFetch(c, q);
            }
            return s;
        };
        fetchAll(); // warms the cache for both
        // Only this second pass, run after the cache is warm, counts as the baseline.
        const double baseline = fetchAll();

        QList<double> tempos;
        // t times the whole executa call. cada is restarted by the callback after each check, so
        // each entry of tempos is the time since the previous check ended; the first entry also
        // counts the start of executa.
        QElapsedTimer t, cada;
        t.start();
        cada.start();
        // Continua keeps the run going after a failing check, so each check the callback reports
        // adds a time and a code.
        const verificacoes::Resultado r = verificacoes::executa(c, checagem::tabela(), verificacoes::AoFalhar::Continua,
                                                                [&](int, const verificacoes::Resultado&) { tempos << cada.restart() / 1000.0; });
        const double total = t.elapsed() / 1000.0;
        for (int i = 0; i < tempos.size(); ++i)
            out << QStringLiteral("check %1 (%2): %3 s, %4\n")
                       .arg(i + 1)
                       .arg(checagem::legendas()[i].section(QLatin1Char('.'), 0, 0).trimmed())
                       .arg(tempos[i], 0, 'f', 2)
                       .arg(checagem::situacao(r.codigo(i)));
        // The ratio is the checks' total over the bare baseline; for example, 6.00 s against 2.50
        // s prints 2.40.
        out << QStringLiteral("nine checks: %1 s; bare fetch of the ordered journal and the budget's monthly sums: %2 s; ratio %3 (target <= 3)\n")
                   .arg(total, 0, 'f', 2)
                   .arg(baseline, 0, 'f', 2)
                   .arg(total / baseline, 0, 'f', 2);
    } catch (const db::DbError& e) {
        // A database error or any standard exception ends the run with exit code 1.
        out << "Erro: " << e.text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out << "Erro: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
