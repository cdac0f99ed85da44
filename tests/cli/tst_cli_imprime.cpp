// diario-cli imprime on an installation: the files it writes and what they say.
#include "TestDatabases.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>

namespace {

// Rows loaded into every fresh year database: an entity name with accents and a doubled
// apostrophe, account 11110000000 with a blank GRUPO beside two F accounts, and two balanced
// entries, 1234.5 on 02/01/2008 and 10 on 03/01/2008, all under vinculo 001.
const char* kRows = R"(
INSERT INTO CADCLI (CLNT1, ENDERE, CGC, MEXER) VALUES ('PREFEITURA DE SÃO JOÃO D''OESTE', 'RUA A', '1/0001', '2008');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11110000000', ' ', 'DISPONIVEL');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'CAIXA');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21211010000', 'F', 'FORNECEDORES');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'RECURSOS PROPRIOS');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP, VINGRUPO) VALUES (0, 1, '2008-01-02', '11111010000', 'ARRECADACAO', 1234.5, 9, '1', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, CREDI, IE, IMP, VINGRUPO) VALUES (0, 2, '2008-01-02', '21211010000', 'ARRECADACAO', 1234.5, 9, '1', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP, VINGRUPO) VALUES (0, 3, '2008-01-03', '11111010000', 'PAGAMENTO', 10, 13, '2', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, CREDI, IE, IMP, VINGRUPO) VALUES (0, 4, '2008-01-03', '21211010000', 'PAGAMENTO', 10, 13, '2', '001');
)";

} // namespace

class TstCliImprime : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;

    // Runs diario-cli on this installation's configuration folder and waits up to two minutes for
    // it. It returns the exit code and fills err with stderr only when a pointer is given.
    int cli(const QStringList& args, QString* err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(DIARIO_CLI), QStringList{QStringLiteral("--dir"), m_inst->conf.path()} + args);
        p.waitForFinished(120000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    // Gets the PDF's text from pdftotext in layout mode, written to stdout. If the tool cannot
    // start, the text is empty and every contains check below fails.
    static QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    // Each test function gets a new installation, so files written by one case never meet another.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QString::fromUtf8(kRows));
        m_inst->year.reset(); // the program opens the database itself
    }
    void cleanup() { m_inst.reset(); }

    void journalPdf()
    {
        const QString pdf = m_inst->conf.filePath(QStringLiteral("diario.pdf"));
        QCOMPARE(cli({QStringLiteral("imprime"), QStringLiteral("diario"), QStringLiteral("--pdf"), pdf}), 0);
        // pdftotext lays spaced captions out on its own column grid: compare with runs of spaces as one
        const QString t = pdfText(pdf).replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
        QVERIFY2(t.contains(QStringLiteral("D I Á R I O")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("PREFEITURA DE SÃO JOÃO D'OESTE")));
        QVERIFY(t.contains(QStringLiteral("Página 1")));
        // After the spaces are collapsed, each spaced "TOTAL GERAL" caption is followed by two
        // tokens, the debit and credit totals. The matches are kept in text order.
        const QRegularExpression totais(QStringLiteral("T O T A L G E R A L \\. \\. \\.\\s+(\\S+)\\s+(\\S+)"));
        QStringList somas;
        for (auto m = totais.globalMatch(t); m.hasNext();) {
            const auto x = m.next();
            somas << x.captured(1) + QLatin1Char('/') + x.captured(2);
        }
        // The two pairs are the two entries' amounts, 1234.5 and 10, in Brazilian format. Each
        // shows equal debit and credit.
        QCOMPARE(somas, (QStringList{"1.234,50/1.234,50", "10,00/10,00"}));
    }

    // Columns: the arguments before the output path, the file name inside the configuration
    // folder, the expected exit code, and a text the file must contain. An empty expected text
    // skips the content check.
    void formatsAndSelections_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("expected");
        // From 03/01 on, the ledger of 11111010000 holds only PAGAMENTO; ARRECADACAO falls on
        // 02/01.
        QTest::newRow("razao txt") << QStringList{"imprime", "razao", "--conta", "11111010000", "--de", "03/01/2008", "--txt"} << "r.txt" << 0 << "PAGAMENTO";
        QTest::newRow("rascunho-registro xlsx") << QStringList{"imprime", "rascunho-registro", "--reg-de", "3", "--xlsx"} << "r.xlsx" << 0 << "";
        QTest::newRow("rascunho-periodo html") << QStringList{"imprime", "rascunho-periodo", "--vinculo", "001", "--html"} << "html" << 0 << "";
        // An unknown vinculo exits with 1, yet it still goes through the non-empty output check,
        // unlike the exit-2 rows.
        QTest::newRow("vinculo not found") << QStringList{"imprime", "diario", "--vinculo", "9'9", "--txt"} << "v.txt" << 1 << "";
        QTest::newRow("heading account") << QStringList{"imprime", "razao", "--conta", "11110000000", "--txt"} << "t.txt" << 2 << "";
        QTest::newRow("bad date") << QStringList{"imprime", "diario", "--ate", "32/01/2008", "--txt"} << "d.txt" << 2 << "";
        QTest::newRow("record bounds outside their mode") << QStringList{"imprime", "diario", "--reg-de", "3", "--txt"} << "m.txt" << 2 << "";
    }
    void formatsAndSelections()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(int, exit);
        QFETCH(QString, expected);
        const QString out = m_inst->conf.filePath(file);
        QString err;
        // The output path goes last, right after the format option.
        QCOMPARE(cli(args << out, &err), exit);
        // Exit 2 is a refused command: no output file may be left, and stderr must say why.
        if (exit == 2) {
            QVERIFY(!QFileInfo::exists(out));
            QVERIFY(!err.trimmed().isEmpty());
            return;
        }
        QVERIFY(QFileInfo(out).isDir() ? QFileInfo::exists(out + QStringLiteral("/relatorio.html")) : QFileInfo(out).size() > 0);
        if (!expected.isEmpty()) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString t = QString::fromUtf8(f.readAll());
            QVERIFY(t.contains(expected));
            QVERIFY(!t.contains(QStringLiteral("ARRECADACAO"))); // 02/01 is before the period
        }
    }

    // A file that cannot be written is a failure (exit 2) naming the file
    // and the system's reason, in every format's branch.
    void unwritableOutput_data()
    {
        QTest::addColumn<QString>("option");
        // One row per format option, so each format's writing branch meets the failure.
        for (const char* o : {"--pdf", "--xlsx", "--txt", "--tabela"})
            QTest::newRow(o) << QString::fromLatin1(o);
    }
    void unwritableOutput()
    {
        QFETCH(QString, option);
        // A regular file named comum makes comum/diario impossible to create, whatever the format.
        QFile comum(m_inst->conf.filePath(QStringLiteral("comum")));
        QVERIFY(comum.open(QIODevice::WriteOnly)); // a file where the folder should be
        comum.close();
        const QString out = comum.fileName() + QStringLiteral("/diario");
        QString err;
        QCOMPARE(cli({QStringLiteral("imprime"), QStringLiteral("diario"), option, out}, &err), 2);
        // The expected reason comes from qt_error_string(ENOTDIR), the same system text the
        // program would get, so the check does not depend on the message's language.
        QVERIFY2(err.contains(QStringLiteral("Não foi possível gravar o arquivo ") + out + QStringLiteral(": ") + qt_error_string(ENOTDIR) + QLatin1Char('.')),
                 qPrintable(err));
    }
};

QTEST_MAIN(TstCliImprime)
#include "tst_cli_imprime.moc"
