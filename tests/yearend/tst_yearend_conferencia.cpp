// diario-cli confere on the demo year after its opening, routine and
// closing, run as a user would: the clean books pass, and each fault planted
// by SQL is named with its line or account.
#include "Programa.h"
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "demo/Demo.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Resultado = testing::Execucao;

// Runs the diario-cli binary at the DIARIO_CLI path on the installation folder given with --dir.
// It returns the exit code, stdout and stderr.
Resultado roda(const QString& dir, const QStringList& args)
{
    return testing::executa(QStringLiteral(DIARIO_CLI), QStringList{QStringLiteral("--dir"), dir} + args);
}

// Amounts as a Brazilian reader writes them, through the locale rather than the program's formatter.
QString reais(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

} // namespace

// The demo year is built and closed once. Each test then restores that closed database, so the
// faults planted by one row never reach the next.
class TstYearendConferencia : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_demo;
    demo::Paths m_paths;
    // The demo installation folder.
    QString m_copia; // the year database after the closing, restored before each test

private slots:
    // Opening, the year's routine and the closing run in that order, each needing the one before
    // it. A step that fails stops the setup and reports its command and stderr.
    void initTestCase()
    {
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        demo::Options opt;
        opt.dir = m_demo;
        opt.pendencias = false;
        m_paths = demo::createInstallation(opt);
        for (const QStringList& passo : {QStringList{QStringLiteral("abertura")},
                                         QStringList{QStringLiteral("rotina"), QStringLiteral("--de"), QStringLiteral("01/01/2008"),
                                                     QStringLiteral("--ate"), QStringLiteral("31/12/2008")},
                                         QStringList{QStringLiteral("final"), QStringLiteral("--data"), QStringLiteral("31/12/2008")}}) {
            const Resultado r = roda(m_demo, passo);
            QVERIFY2(r.codigo == 0, qPrintable(passo.join(QLatin1Char(' ')) + QLatin1Char('\n') + r.erros));
        }
        // A copy of the closed year database. init restores it before each test.
        m_copia = m_dir.filePath(QStringLiteral("ano-finalizado.fdb"));
        QVERIFY(QFile::copy(m_paths.yearDb, m_copia));
    }

    void init()
    {
        // The old file is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(m_paths.yearDb);
        QVERIFY(QFile::copy(m_copia, m_paths.yearDb));
        // The restored file gets read and write access for its owner and group.
        QFile(m_paths.yearDb).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }

    void demoYearPasses()
    {
        auto ano = testing::connect(m_paths.yearDb, data::yearCredential());
        // the journal is not trivially empty: opening, routine and closing lines
        QVERIFY(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (1, 2)")) > 0);
        // Routine lines (IE 3) must exist.
        QVERIFY(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")) > 0);
        // Closing lines (IE 35) must exist.
        QVERIFY(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35")) > 0);
        // The test's connection is closed before the program runs on the same file.
        ano.reset();
        const Resultado r = roda(m_demo, {QStringLiteral("confere")});
        // Exit code 0 and nothing on stdout.
        QVERIFY2(r.codigo == 0, qPrintable(r.saida + r.erros));
        QVERIFY(r.saida.isEmpty());
        // Six lines ending in "] OK" on stderr.
        QCOMPARE(r.erros.count(QStringLiteral("] OK\n")), 6);
        // a period narrows the line checks and still passes
        const Resultado marco = roda(m_demo, {QStringLiteral("confere"), QStringLiteral("--de"), QStringLiteral("01/03/2008"),
                                              QStringLiteral("--ate"), QStringLiteral("31/03/2008")});
        // Limiting the run to March with --de and --ate still passes.
        QVERIFY2(marco.codigo == 0, qPrintable(marco.saida + marco.erros));
    }

    void plantedFaultIsNamed_data()
    {
        QTest::addColumn<QString>("alvo");      // picks the line (SEQUENCIA) or account the fault is planted on
        QTest::addColumn<QString>("planta");    // %1: the target
        QTest::addColumn<QString>("titulo");    // the check that names it
        QTest::addColumn<QStringList>("esperado"); // each in the check's findings; %1: the target, %2: the reference figure
        QTest::addColumn<QString>("referencia"); // SQL for %2 after planting (empty: none)
        // The first SEQUENCIA of a routine line with a debit. Three rows plant their fault on it.
        const QString linhaDeRotina = QStringLiteral("SELECT MIN(SEQUENCIA) FROM CONDIA_TCE WHERE IE = 3 AND DEBIT > 0");
        // The lowest chart account that starts with '1' and has an empty GRUPO is used as a
        // synthetic account.
        QTest::newRow("line moved to a synthetic account")
            << linhaDeRotina
            << QStringLiteral("UPDATE CONDIA_TCE SET BALCO = (SELECT MIN(BALCO) FROM CONPLA_TCE WHERE COALESCE(TRIM(GRUPO), '') = '' AND BALCO STARTING WITH '1') "
                              "WHERE SEQUENCIA = %1")
            << QStringLiteral("LINHAS SEM CONTA, COM CONTA FORA DO PLANO OU EM CONTA SINTÉTICA")
            << QStringList{QStringLiteral("SEQUENCIA %1  "), QStringLiteral(" - CONTA SINTÉTICA")} << QString();
        // Adding 0,01 to one debit makes that entry one cent out of balance.
        QTest::newRow("one side 0,01 over")
            << linhaDeRotina << QStringLiteral("UPDATE CONDIA_TCE SET DEBIT = DEBIT + 0.01 WHERE SEQUENCIA = %1")
            << QStringLiteral("LANÇAMENTOS QUE NÃO FECHAM (DÉBITOS DIFERENTES DOS CRÉDITOS)")
            << QStringList{QStringLiteral("SEQUENCIA %1  "), QStringLiteral("DIFERENÇA 0,01")} << QString();
        // A date in 2007 is outside the year, and it is printed as 15/06/2007.
        QTest::newRow("line dated in another year")
            << linhaDeRotina << QStringLiteral("UPDATE CONDIA_TCE SET DATAE = '2007-06-15' WHERE SEQUENCIA = %1")
            << QStringLiteral("LINHAS SEM DATA OU FORA DO EXERCÍCIO") << QStringList{QStringLiteral("SEQUENCIA %1  15/06/2007")} << QString();
        // The target is the lowest chart account with a GRUPO that has journal debits. Its chart
        // debit is raised by 100. The reference is the journal's debit sum plus 100, which is the
        // chart's figure after planting.
        QTest::newRow("chart total changed")
            << QStringLiteral("SELECT MIN(P.BALCO) FROM CONPLA_TCE P WHERE P.GRUPO <> '' AND EXISTS (SELECT 1 FROM CONDIA_TCE L WHERE L.BALCO = P.BALCO AND L.DEBIT > 0)")
            << QStringLiteral("UPDATE CONPLA_TCE SET DEBIT = DEBIT + 100 WHERE BALCO = '%1'")
            << QStringLiteral("TOTAIS DO PLANO DE CONTAS DIFERENTES DO DIÁRIO") << QStringList{QStringLiteral("CONTA %1  PLANO: D %2")}
            << QStringLiteral("SELECT SUM(DEBIT) + 100 FROM CONDIA_TCE WHERE BALCO = '%1'");
    }
    // Each row picks a target, plants its fault on it and then requires the named check's block to
    // mention it.
    void plantedFaultIsNamed()
    {
        QFETCH(QString, alvo);
        QFETCH(QString, planta);
        QFETCH(QString, titulo);
        QFETCH(QStringList, esperado);
        QFETCH(QString, referencia);
        QString chave, figura;
        {
            auto ano = testing::connect(m_paths.yearDb, data::yearCredential());
            const QVariant v = ano->scalar(alvo);
            // A MIN(SEQUENCIA) that comes back as a double becomes a whole number (1234.0 gives
            // "1234"). An account number is trimmed of its padding.
            chave = v.typeId() == QMetaType::Double ? QString::number(v.toLongLong()) : v.toString().trimmed();
            // An empty or "0" key means no target was found, and the fault would land nowhere.
            QVERIFY(!chave.isEmpty() && chave != QLatin1String("0"));
            // Planting happens inside this block, so the connection closes before the program
            // runs.
            testing::exec(*ano, planta.arg(chave));
            if (!referencia.isEmpty()) {
                const QVariant f = ano->scalar(referencia.arg(chave));
                figura = reais(f.toDouble());
            }
        }
        const Resultado r = roda(m_demo, {QStringLiteral("confere")});
        // Exit code 1 when checks report findings.
        QCOMPARE(r.codigo, 1);
        const QStringList linhas = r.saida.split(QStringLiteral("\n"));
        // The check's title must appear as a line on its own.
        const int cabeca = int(linhas.indexOf(titulo));
        QVERIFY2(cabeca >= 0, qPrintable(r.saida));
        for (QString procurado : esperado) {
            // A text with %2 takes both the key and the figure. With key K and figure 250,00,
            // "CONTA %1  PLANO: D %2" becomes "CONTA K  PLANO: D 250,00".
            procurado = procurado.contains(QLatin1String("%2")) ? procurado.arg(chave, figura) : procurado.contains(QLatin1String("%1")) ? procurado.arg(chave) : procurado;
            bool achou = false;
            // Only the lines between the heading and the next line starting with SOLUÇÃO are
            // searched, so each text must belong to this check.
            for (int i = cabeca + 1; i < linhas.size() && !linhas[i].startsWith(QLatin1String("SOLUÇÃO")); ++i)
                achou = achou || linhas[i].contains(procurado);
            QVERIFY2(achou, qPrintable(procurado + QStringLiteral("\n") + r.saida));
        }
        // stderr must not report this check as OK.
        QVERIFY(!r.erros.contains(QStringLiteral("[%1] OK").arg(titulo)));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstYearendConferencia)
#include "tst_yearend_conferencia.moc"
