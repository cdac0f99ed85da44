// Several workstations on one year database: diario-cli processes started
// together against the demo through a private Firebird server.
#include "Estacoes.h"
#include "ServidorPrivado.h"
#include "TestDatabases.h"

#include "data/Credentials.h"

#include <QtTest>

#include <csignal>

namespace {

const QStringList kJaneiro{QStringLiteral("rotina"), QStringLiteral("--de"), QStringLiteral("01/01/2008"), QStringLiteral("--ate"),
                           QStringLiteral("31/01/2008")};

// Lines, debits and credits of the journal, read through the server; the
// sums in cents, whatever order the lines were written in.
QList<double> totaisDoDiario(const testing::ServidorPrivado& servidor, const demo::Paths& p)
{
    auto ano = testing::connect(servidor.caminho(p.yearDb), data::yearCredential());
    QList<double> t;
    for (const char* sql : {"SELECT COUNT(*) FROM CONDIA_TCE", "SELECT COALESCE(SUM(CAST(DEBIT AS NUMERIC(18, 2))), 0) FROM CONDIA_TCE",
                            "SELECT COALESCE(SUM(CAST(CREDI AS NUMERIC(18, 2))), 0) FROM CONDIA_TCE"})
        t << testing::number(*ano, QString::fromLatin1(sql));
    return t;
}

} // namespace

class TstCliEstacoes : public QObject {
    Q_OBJECT
    testing::ServidorPrivado m_servidor;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString falha = m_servidor.inicia(testing::usuariosDoModulo());
        // CI installs the server: there a skip would hide a broken set-up
        if (!falha.isEmpty() && !testing::emCI())
            QSKIP(qPrintable(QStringLiteral("no private Firebird server: ") + falha));
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
    }

    void cleanupTestCase() { m_servidor.para(); }

    // What the harness reports: exit code and both channels, a process that
    // killed itself at the named point, one still running at the bound.
    void harnessRelataCadaSaida()
    {
        const QString sh = QStringLiteral("/bin/sh");
        const testing::Rodada parada = testing::executaAtePonto(
            sh, {{QStringLiteral("-c"), QStringLiteral("[ \"$DIARIO_TESTE_PARADA\" = gravando ] && kill -KILL $$; exit 3")}, {}, 0},
            QStringLiteral("gravando"), 60000);
        QCOMPARE(parada.sinal, int(SIGKILL));
        QVERIFY(!parada.terminou());
        const QList<testing::Rodada> r = testing::executaJuntas(
            sh, {{{QStringLiteral("-c"), QStringLiteral("echo saída; echo erro >&2; exit 3")}, {}, 0}, {{QStringLiteral("-c"), QStringLiteral("exec sleep 600")}, {}, 0}},
            2000);
        QCOMPARE(r[0].codigo, 3);
        QCOMPARE(r[0].saida, QStringLiteral("saída\n"));
        QCOMPARE(r[0].erros, QStringLiteral("erro\n"));
        QVERIFY(r[0].terminou());
        QVERIFY(r[1].esgotado);
        QVERIFY(!r[1].terminou());
    }

    // Two workstations generate January 100 ms apart: one runs, the other is
    // refused at once, and the journal holds one run's lines, as a single run
    // on a fresh copy leaves them.
    void rotinaDoMesmoPeriodoEmDuasEstacoes()
    {
        demo::Options opt;
        opt.dir = m_dir.filePath(QStringLiteral("estacoes"));
        opt.tamanho = 2;
        opt.pendencias = false;
        const demo::Paths p = testing::demoNoServidor(m_servidor, opt);
        const QString dirSozinha = m_dir.filePath(QStringLiteral("sozinha"));
        const demo::Paths sozinha = testing::copiaDemoNoServidor(m_servidor, opt.dir, dirSozinha);
        auto sozinho = [](const QString& dir, const QStringList& comando) {
            return testing::executaJuntas(QStringLiteral(DIARIO_CLI), {{QStringList{QStringLiteral("--dir"), dir} + comando, {}, 0}}, 120000).constFirst();
        };
        for (const QString& d : {opt.dir, dirSozinha}) { // the routine asks for the opening first
            const testing::Rodada a = sozinho(d, {QStringLiteral("abertura")});
            QVERIFY2(a.codigo == 0, qPrintable(a.erros));
        }

        const QStringList args = QStringList{QStringLiteral("--dir"), opt.dir} + kJaneiro;
        const QList<testing::Rodada> r = testing::executaJuntas(QStringLiteral(DIARIO_CLI), {{args, {}, 0}, {args, {}, 100}}, 120000);
        const QString tudo = r[0].erros + r[1].erros;
        QVERIFY2(r[0].terminou() && r[1].terminou(), qPrintable(tudo));
        const QList<int> codigos{r[0].codigo, r[1].codigo};
        QVERIFY2(codigos.count(0) == 1 && codigos.count(2) == 1, qPrintable(QStringLiteral("%1 %2\n").arg(codigos[0]).arg(codigos[1]) + tudo));
        const testing::Rodada& recusada = codigos[0] == 2 ? r[0] : r[1];
        QVERIFY2(recusada.erros.contains(QStringLiteral("Outro trabalho está em andamento")), qPrintable(recusada.erros));

        const testing::Rodada so = sozinho(dirSozinha, kJaneiro);
        QVERIFY2(so.codigo == 0, qPrintable(so.erros));
        const QList<double> esperado = totaisDoDiario(m_servidor, sozinha);
        QVERIFY(esperado[0] > 0);
        QCOMPARE(totaisDoDiario(m_servidor, p), esperado);
    }
};

QTEST_GUILESS_MAIN(TstCliEstacoes)
#include "tst_cli_estacoes.moc"
