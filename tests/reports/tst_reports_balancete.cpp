// The consolidated trial balance on a small hand-made journal.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "platform/ui/Messages.h"
#include "reports/BalanceteReport.h"
#include "reports/ui/UBALANCETE.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Builds a small chart of accounts and journal in a fresh installation, then checks the
// consolidated trial balance for February 2008 from several sides: the date checks of its dialog,
// each level's printed figures to the cent, which levels are listed, the numeric cells of its
// spreadsheet export and the dialog's own printout. balancete::carrega loads the figures,
// balancete::relatorio turns them into a report, and report::layout turns that into pages, which
// are read back as text or exported. The data is written once in initTestCase and shared by every
// test.
const char* kChart =
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('10000000000', ' ', 'ATIVO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11000000000', ' ', 'ATIVO CIRCULANTE');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11100000000', ' ', 'DISPONIVEL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('20000000000', ' ', 'PASSIVO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21000000000', ' ', 'PASSIVO CIRCULANTE');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21200000000', ' ', 'FORNECEDORES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21210010000', 'F', 'FORNECEDOR D''AGUA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('30000000000', ' ', 'DESPESA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33000000000', ' ', 'DESPESAS CORRENTES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33300000000', ' ', 'OUTRAS DESPESAS CORRENTES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('40000000000', ' ', 'RECEITA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41000000000', ' ', 'RECEITAS CORRENTES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41100000000', ' ', 'RECEITA TRIBUTARIA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112020000', 'F', 'IPTU');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('50000000000', ' ', 'RESULTADO DIMINUTIVO');";

QString line(const char* balco, const char* date, double debit, double credit)
{
    return QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, IE, IMP, SEQ) VALUES (0, '%1', '%2', %3, %4, 3, '100', 1);")
        .arg(QLatin1String(balco), QLatin1String(date)).arg(debit).arg(credit);
}

// Before February: the supplier gets credits of 500,00 and debits of 800,00.
// In February: 120,35 and 0,10 (the last day, at 15:30) of fuel paid from the bank.
// March lies after the period.
QString journal()
{
    // The expected figures follow from these lines. Before the period, the bank's 500 debit leaves
    // ATIVO at (500,00), the supplier's 800 debit against its 500 credit leaves (300,00), and
    // RECEITA has 800,00. February adds 120,35 + 0,10 = 120,45 of fuel. The 0,10 posted at 15:30
    // on the 29th only counts if the end date covers the whole day, and the March 1000 must stay
    // out of every figure.
    return line("11111010000", "2008-01-10", 500, 0) + line("21210010000", "2008-01-10", 0, 500)
           + line("21210010000", "2008-01-20", 800, 0) + line("41112020000", "2008-01-20", 0, 800)
           + line("33390300100", "2008-02-15", 120.35, 0) + line("11111010000", "2008-02-15", 0, 120.35)
           + line("33390300100", "2008-02-29 15:30", 0.10, 0) + line("11111010000", "2008-02-29 15:30", 0, 0.10)
           + line("11111010000", "2008-03-01", 1000, 0) + line("41112020000", "2008-03-01", 0, 1000);
}

// Prints the first worksheet's XML through the unzip program. If the program or the member is
// missing the result is empty, which xlsxKeepsNumbers rejects.
QString sheetXml(const QString& xlsx)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Does the same as sheetXml for the workbook's shared strings, where text cells keep their
// contents.
QString sharedStrings(const QString& xlsx)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Both members live for the whole run: the installation holds the year database, and the data
// module gives the dialogs and cabecalho::le their connection.
class TstBalancete : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

    balancete::Balancete february()
    {
        // The two QDate bounds choose the lines. The period text is what the header prints, as
        // PERIODO:01/02/2008 A 29/02/2008.
        return balancete::carrega(*m_inst->year, QDate(2008, 2, 1), QDate(2008, 2, 29), balancete::periodo(QStringLiteral("01/02/2008"), QStringLiteral("29/02/2008")));
    }

    // The report laid out, page by page as text.
    QString printed()
    {
        balancete::Balancete b = february();
        report::Report r = balancete::relatorio(b, cabecalho::le(m_dm->Conexao));
        // Lays out the whole report, so a figure on any page is found.
        const report::PageList pages = report::layout(r);
        QString all;
        for (int i = 0; i < pages.count(); ++i)
            all += report::pageAsText(pages, i);
        return all;
    }

private slots:
    void initTestCase()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QString::fromLatin1(kChart) + journal());
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanupTestCase()
    {
        // Torn down in reverse order of creation, so the data module goes before the installation
        // it reads from.
        m_dm.reset();
        m_inst.reset();
    }

    void datesRequired_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row types into both fields, then expects exactly one warning titled Atenção and
        // focus on the field named by focus. A half-typed date such as 2902 counts as invalid
        // rather than empty, and an inverted period sends focus back to the start date.
        QTest::newRow("start empty") << "" << "29022008" << "Informe a data inicial!" << "DE";
        QTest::newRow("end empty") << "01022008" << "" << "Informe a data final!" << "ATE";
        QTest::newRow("end half typed") << "01022008" << "2902" << "Data final inválida! Verifique!" << "ATE";
        QTest::newRow("start after end") << "01032008" << "29022008" << "A data inicial é posterior à data final! Verifique!" << "DE";
    }

    void datesRequired()
    {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Collects the message boxes raised while it lives; boxes[0] is the first of them.
        ui::MessageRecorder rec;
        TFrmbalancete dlg(*m_dm);
        bool shown = false;
        // Replaces the dialog's showing of the report. shown stays false only if validation
        // stopped before any report was shown.
        dlg.mostra = [&](report::Report&) { shown = true; };
        dlg.show();
        // Dates are typed as eight digits, day first, the way 01022008 becomes 01/02/2008 in
        // dialogPrintsThePeriod's header.
        QTest::keyClicks(dlg.DE, de);
        QTest::keyClicks(dlg.ATE, ate);
        dlg.btnok->click();
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.boxes[0].title, QStringLiteral("Atenção"));
        QVERIFY(dlg.focusWidget());
        QCOMPARE(dlg.focusWidget()->objectName(), focus);
        QVERIFY(!shown);
    }

    void figuresToTheCent_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("figures"); // previous balance, debits, credits, final balance as printed
        // Debit balances print in parentheses. The bank's 500 debit is (500,00), and February's
        // 120,45 of credits leaves 500 − 120,45 = (379,55). All three class 1 rows carry the same
        // figures because the bank is the only account moved under them.
        QTest::newRow("class 1") << "1.0 ATIVO" << "(500,00) 0,00 120,45 (379,55)";
        QTest::newRow("class 1 level 2") << "1.1 ATIVO CIRCULANTE" << "(500,00) 0,00 120,45 (379,55)";
        QTest::newRow("class 1 level 3 listed") << "1.1.1 DISPONIVEL" << "(500,00) 0,00 120,45 (379,55)";
        QTest::newRow("credits 500 debits 800 before") << "2.1.2 FORNECEDORES" << "(300,00) 0,00 0,00 (300,00)";
        QTest::newRow("class 2") << "2.0 PASSIVO" << "(300,00) 0,00 0,00 (300,00)";
        // The fuel debits of the period have no earlier balance, so the final balance equals the
        // period's debits, (120,45).
        QTest::newRow("expense of the period") << "3.3 DESPESAS CORRENTES" << "0,00 120,45 0,00 (120,45)";
        QTest::newRow("revenue before") << "4.0 RECEITA" << "800,00 0,00 0,00 800,00";
        // An account without movement still prints its description, but with no figures, so the
        // rest of its line is empty.
        QTest::newRow("no movement: empty amounts") << "5.0 RESULTADO DIMINUTIVO" << "";
        // The previous and final balances cancel out: (500,00) + (300,00) + 800,00 = 0,00. Debits
        // and credits are both February's 120,45.
        QTest::newRow("grand total") << "T O T A L  . . ." << "0,00 120,45 120,45 0,00";
    }

    void figuresToTheCent()
    {
        QFETCH(QString, description);
        QFETCH(QString, figures);
        // A line matches when, trimmed, it starts with the description and a space, or is the
        // description alone (the no-movement case). The text after the description, with its
        // spaces collapsed, is the figures. Comparing against a one-element list also proves the
        // description appears exactly once.
        const QStringList lines = printed().split(QLatin1Char('\n'));
        QStringList found;
        for (const QString& l : lines)
            if (l.trimmed().startsWith(description + QLatin1Char(' ')) || l.trimmed() == description)
                found << l.mid(l.indexOf(description) + description.size()).simplified();
        QCOMPARE(found, QStringList{figures});
    }

    void levelsListed()
    {
        const balancete::Balancete b = february();
        QStringList codes;
        for (const balancete::Linha& l : b.linhas)
            codes << l.balco;
        // Three levels are listed under classes 1 and 2, two under classes 3 and 4, and class 5
        // alone. None of the accounts marked 'F' is listed. So 33300000000, a third level under
        // class 3, must not print, which is checked through its title.
        QCOMPARE(codes, (QStringList{"10000000000", "11000000000", "11100000000", "20000000000", "21000000000", "21200000000", "30000000000",
                                     "33000000000", "40000000000", "41000000000", "50000000000"}));
        const QString text = printed();
        QVERIFY(text.contains(QStringLiteral("PERIODO:01/02/2008 A 29/02/2008")));
        QVERIFY(text.contains(QStringLiteral("BALANCETE CONSOLIDADO SINTÉTICO")));
        QVERIFY(!text.contains(QStringLiteral("OUTRAS DESPESAS")));
    }

    void xlsxKeepsNumbers()
    {
        report::Report r = balancete::relatorio(february(), cabecalho::le(m_dm->Conexao));
        const report::PageList pages = report::layout(r);
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("balancete.xlsx"));
        QVERIFY(report::exportXlsx(pages, file));
        const QString sheet = sheetXml(file);
        QVERIFY(!sheet.isEmpty());
        // numbers are plain cells with a value, not strings
        QStringList numbers;
        // Matches numeric cells only: a cell reference, an optional style and a <v> value with no
        // t attribute, so shared-string cells are left out. A figure in parentheses must come
        // through as a negative value, (300,00) as -300.
        const QRegularExpression num(QStringLiteral("<c r=\"[A-Z]+\\d+\"(?: s=\"\\d+\")?><v>([-0-9.]+)</v></c>"));
        for (auto m = num.globalMatch(sheet); m.hasNext();)
            numbers << m.next().captured(1);
        QVERIFY2(numbers.contains(QStringLiteral("-300")), qPrintable(numbers.join(' ')));
        QVERIFY(numbers.contains(QStringLiteral("-379.55")));
        QVERIFY(numbers.contains(QStringLiteral("120.45")));
        QVERIFY(numbers.contains(QStringLiteral("800")));
        // The printed text of a figure must not be stored as a string next to its number.
        QVERIFY(!sharedStrings(file).contains(QStringLiteral("(300,00)")));
        // one row per account: each description in one row of its own with its four figures
        const QRegularExpression rows(QStringLiteral("<row r=\"\\d+\"[^>]*>(.*?)</row>"));
        int withFigures = 0;
        for (auto m = rows.globalMatch(sheet); m.hasNext();) {
            const QString row = m.next().captured(1);
            int n = 0;
            for (auto c = num.globalMatch(row); c.hasNext(); c.next())
                ++n;
            if (n == 4)
                ++withFigures;
        }
        QCOMPARE(withFigures, 11); // ten accounts with movement and the grand total
    }

    void dialogPrintsThePeriod()
    {
        ui::MessageRecorder rec;
        TFrmbalancete dlg(*m_dm);
        QString text;
        // Lays out the report the dialog built and keeps the text of its first page.
        dlg.mostra = [&](report::Report& r) {
            const report::PageList pages = report::layout(r);
            text = report::pageAsText(pages, 0);
        };
        dlg.show();
        QTest::keyClicks(dlg.DE, QStringLiteral("01022008"));
        QTest::keyClicks(dlg.ATE, QStringLiteral("29022008"));
        dlg.btnok->click();
        QVERIFY(rec.boxes.isEmpty());
        QVERIFY(text.contains(QStringLiteral("PERIODO:01/02/2008 A 29/02/2008")));
        // The whole report fits on one page with this data.
        QVERIFY(text.contains(QStringLiteral("Página 1 de 1")));
    }
};

QTEST_MAIN(TstBalancete)
#include "tst_reports_balancete.moc"
