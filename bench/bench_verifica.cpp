// The budget-data verification on a large year (about 50,000 commitments
// and 5,000 fichas) against the bare execution of its statements, each
// statement's rows fetched once through the client library, in the same run.
//   bench_verifica [DIR] [--tamanho N]
#include "BenchData.h"

#include "common/VerificacaoInicial.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

// Copies of the budget's expense fichas (both modules) up to `total`, so the
// ficha checks read a municipality's worth of them.
void multiplicaFichas(db::Connection& c, int total)
{
    // A single transaction makes all the copies commit together at the end of the function.
    db::Transaction t(c);
    const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DESORC")).toInt();
    // The condition reduces to n*copia <= total, and n > 0 avoids an endless loop on an empty
    // DESORC. For example, n = 1200 and total = 5000 give four copies of 1200, 1200, 1200 and 200,
    // which is 4800 added rows. The loop stops at copia 5 because 7200 > 6200.
    for (int copia = 1; n * (copia + 1) <= total + n && n > 0; ++copia) {
        // The last copy takes only the remainder. When n*copia equals total exactly, falta is 0
        // and the loop breaks before inserting an empty copy.
        const int falta = std::min(n, total - n * copia);
        if (falta <= 0)
            break;
        // Each copy gets its own band of ficha numbers, so copia 2 shifts fichas by 200000. The
        // originals are picked out by FICHA < 100000.
        const QString desloca = QString::number(100000 * copia);
        // This takes the first `falta` originals in ficha order and inserts them shifted into the
        // copy's band, with a zero DOTAC.
        c.execute(QStringLiteral("INSERT INTO DESORC (FICHA, EMPRESA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                                 "DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO, DOTAC) SELECT FIRST %1 FICHA + %2, EMPRESA, CODLO, FUNCAO, SUBFUNCAO, "
                                 "PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO, 0 "
                                 "FROM DESORC WHERE FICHA < 100000 ORDER BY FICHA")
                      .arg(falta)
                      .arg(desloca));
        // The rows just inserted into DESORC are found by their band and mirrored into DESDIS.
        // BALCO is fixed and the two flags are set to 'N', so the accounts-module checks see the
        // same fichas.
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA, RESTOS, DOTAC, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, "
                                 "MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) SELECT FICHA, EMPRESA, CODLO, '163101', 'N', 'N', 0, "
                                 "FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO "
                                 "FROM DESORC WHERE FICHA > %1 AND FICHA < %1 + 100000")
                      .arg(desloca));
    }
    t.commit();
}

// Taking the vector by value leaves the caller's order alone. With the four kept rounds, index 2
// is the third smallest value, the upper of the two middle ones.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dir = QStringLiteral("/tmp/diario-bench-verifica");
    // This default is only the installation size. bench::args may replace it, along with dir, from
    // the command line.
    int tamanho = 187; // about 50,000 commitments
    bench::args(app.arguments(), dir, tamanho);

    bool criada = false;
    const demo::Paths p = bench::instalacao(dir, tamanho, &criada);
    // The fichas are multiplied only when this run created the installation, so rerunning on an
    // existing directory does not copy them again.
    if (criada)
        multiplicaFichas(*bench::connectYear(p), 5000);
    // This is set before the connection and the verification that are measured, and it points at
    // this run's installation directory.
    qputenv("DIARIO_DIR", dir.toLocal8Bit());
    auto year = bench::connectYear(p);
    std::printf("commitments %d, budget fichas %d, accounts-module fichas %d\n",
                year->scalar(QStringLiteral("SELECT COUNT(*) FROM DESPES")).toInt(), year->scalar(QStringLiteral("SELECT COUNT(*) FROM DESORC")).toInt(),
                year->scalar(QStringLiteral("SELECT COUNT(*) FROM DESDIS")).toInt());

    // The MEXER value of the client record is trimmed and then chooses which budget checks
    // verificacoesOrcamento returns.
    const QString mexer = year->scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString().trimmed();
    QStringList statements;
    // Only each check's SQL is kept, so that the bare side runs exactly the statements the
    // verification runs.
    for (const verificacoes::Verificacao& v : verificacaoinicial::verificacoesOrcamento(mexer, verificacaoinicial::novoEstado()))
        statements << v.sql;

    verificacaoinicial::Pedido pedido;
    pedido.arquivo = dir + QStringLiteral("/ERROTCE.TXT");
    std::vector<double> bare, run;
    int linhas = 0;
    // Each round times the bare fetches and then one full verification. The four rounds after the
    // first give the samples for the medians.
    for (int i = 0; i < 5; ++i) { // the first round warms the cache and is dropped
        double b = 0;
        int rows = 0;
        {
            // A read-only snapshot gives every bare statement the same view of the data. It ends
            // with this block, before the verification starts.
            db::Transaction snapshot(*year, db::Modo::Leitura);
            for (const QString& sql : statements) {
                int n = 0;
                // The time bareFetch returns is summed as the round's bare seconds, and n adds to
                // the row count printed after the first round.
                b += bench::bareFetch(*year, sql, &n);
                rows += n;
            }
        }
        QElapsedTimer t;
        t.start();
        const verificacaoinicial::Resultado r = verificacaoinicial::verifica(*year, pedido);
        // The elapsed milliseconds become seconds, the same unit as the bare sums.
        const double v = t.elapsed() / 1000.0;
        // Only the last round's line count is printed.
        linhas = int(r.linhas.size());
        if (!r.falha.isEmpty())
            std::printf("failure: %s\n", qPrintable(r.falha));
        if (i == 0) {
            std::printf("%lld statements, %d rows fetched\n", static_cast<long long>(statements.size()), rows);
            continue;
        }
        bare.push_back(b);
        run.push_back(v);
    }
    const double mb = mediana(bare), mv = mediana(run);
    std::printf("bare statements %.3f s, verification %.3f s (%d lines)\n", mb, mv, linhas);
    std::printf("ratio %.2f (target <= 2)\n", mv / mb);
    // The exit code is 0 when the verification takes at most twice the bare time. For example,
    // medians of 0.8 s and 1.5 s give a ratio of 1.88, so the exit code is 0.
    return mv / mb <= 2.0 ? 0 : 1;
}
