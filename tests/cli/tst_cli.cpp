// diario-cli on a demo installation, run as a user would: no display, no
// platform setting, files read back with pdftotext and unzip.
#include "data/Credentials.h"
#include "demo/Demo.h"
#include "TestDatabases.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// codigo stays -1 when the process did not exit normally, so a crash never reads as success or as
// exit code 2.
struct Resultado {
    int codigo = -1;
    QString saida, erros;
};

// Runs diario-cli with the display variables and DIARIO_DIR removed, so the program must run with
// no display and find the installation only through --dir. It waits up to 300000 ms, and output is
// decoded as UTF-8.
Resultado roda(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DIARIO_DIR"})
        env.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DIARIO_CLI), args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns only standard output, within 60000 ms. Standard error and the exit code are ignored.
QString saidaDe(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_demo;

private slots:
    // One demo installation serves every test.
    void initTestCase()
    {
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        demo::Options opt;
        opt.dir = m_demo;
        const demo::Paths paths = demo::createInstallation(opt);
        // one account with movement, so the valued chart has figures
        auto year = testing::connect(paths.yearDb, data::yearCredential());
        // Gives the lowest class-3 account of group 'F' the figures 1234.5, 0.25 and 1234.25,
        // which xlsxKeepsNumbers then looks for.
        year->execute(QStringLiteral("UPDATE CONPLA_TCE SET DEBIT = 1234.5, CREDIT = 0.25, SALDO = 1234.25 "
                                     "WHERE BALCO = (SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '3%' AND GRUPO = 'F')"));
    }

    void pdfShowsEveryClass()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("plano.pdf"));
        const Resultado r = roda({QStringLiteral("--dir"), m_demo, QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        // On success standard output holds only the path of the PDF written.
        QCOMPARE(r.saida.trimmed(), pdf);
        const QString text = saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* classe : {"ATIVO", "PASSIVO", "DESPESA", "RECEITA", "RESULTADO DIMINUTIVO DO EXERCÍCIO",
                                   "RESULTADO AUMENTATIVO DO EXERCÍCIO"})
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(QString::fromUtf8(classe)),
                                                      QRegularExpression::MultilineOption)),
                     classe);
        QVERIFY(text.contains(QStringLiteral("PLANO DE CONTAS")));
    }

    void xlsxKeepsNumbers()
    {
        const QString xlsx = m_dir.filePath(QStringLiteral("plano.xlsx"));
        const Resultado r = roda({QStringLiteral("--dir"), m_demo, QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--classe"),
                                  QStringLiteral("3"), QStringLiteral("--valores"), QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        const QString sheet = saidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        for (const char* v : {"1234.5", "0.25", "1234.25"})
            QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+[0-9]+\"( s=\"[0-9]+\")?><v>%1</v></c>").arg(QLatin1String(v)))), v);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("mensagem");
        const QString pdf = QStringLiteral("x.pdf");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--cor"), QStringLiteral("--pdf"), pdf}
                                        << QStringLiteral("Opção não reconhecida: --cor");
        QTest::newRow("no output") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime")} << QStringLiteral("Escolha uma saída");
        QTest::newRow("bad class") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--classe"), QStringLiteral("9"), QStringLiteral("--pdf"), pdf}
                                   << QStringLiteral("Classe inválida");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("plano"), QStringLiteral("apaga")} << QStringLiteral("Comando desconhecido");
        QTest::newRow("no dot-matrix layout") << QStringList{QStringLiteral("historicos"), QStringLiteral("imprime"), QStringLiteral("--matricial"), pdf}
                                              << QStringLiteral("não tem leiaute matricial");
    }
    // Every bad call exits with 2, writes the message to standard error, and leaves standard
    // output empty.
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, mensagem);
        const Resultado r = roda(QStringList{QStringLiteral("--dir"), m_demo} + args);
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
        QVERIFY(r.saida.isEmpty());
    }

    void missingInstallation()
    {
        // An empty directory passed as --dir exits with 2, with the "Instalação não encontrada"
        // message.
        QTemporaryDir vazio;
        const Resultado r = roda({QStringLiteral("--dir"), vazio.path(), QStringLiteral("historicos"), QStringLiteral("imprime"),
                                  QStringLiteral("--pdf"), vazio.filePath(QStringLiteral("h.pdf"))});
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(QStringLiteral("Instalação não encontrada")), qPrintable(r.erros));
    }

    void helpInPortuguese()
    {
        // Help needs no --dir, exits with 0, and prints the usage and both commands to standard
        // output.
        const Resultado r = roda({QStringLiteral("--help")});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.saida.contains(QStringLiteral("Uso: diario-cli [--dir DIR] COMANDO")));
        QVERIFY(r.saida.contains(QStringLiteral("plano imprime")));
        QVERIFY(r.saida.contains(QStringLiteral("historicos imprime")));
    }
};

// A GUI-less main: the test itself needs no widgets, only child processes.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
