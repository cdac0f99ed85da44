// The trial-balance and closing procedures of the year database.
#include "TestDatabases.h"

#include <QtTest>

using testing::TestDatabases;

namespace {

// A small chart with its tree drawn by hand: each account names its parent,
// so the test can total the journal by walking up the tree instead of
// through codes. Elements 30, 33 and 39 sit side by side under modality 90,
// modality 91 beside 90, and a heading (24300000000) takes a line itself.
struct ChartAccount { const char* code; const char* parent; bool analytic; };
// A root account has nullptr as its parent. Order does not matter, since the entries are loaded
// into hashes and inserted one by one.
const ChartAccount kTree[] = {
    {"10000000000", nullptr, false},
    {"11100000000", "10000000000", false},
    {"11111010000", "11100000000", true},
    {"20000000000", nullptr, false},
    {"21210010000", "20000000000", true},
    {"24300000000", "20000000000", false},
    {"24310000000", "24300000000", false},
    {"24310010000", "24310000000", true},
    {"30000000000", nullptr, false},
    {"33390000000", "30000000000", false},
    {"33390300000", "33390000000", false},
    {"33390300100", "33390300000", true},
    {"33390330000", "33390000000", false},
    {"33390330100", "33390330000", true},
    {"33390390000", "33390000000", false},
    {"33390390600", "33390390000", true},
    {"33391000000", "30000000000", false},
    {"33391390000", "33391000000", false},
    {"33391390100", "33391390000", true},
    {"40000000000", nullptr, false},
    {"41112020000", "40000000000", true},
    {"60000000000", nullptr, false},
    {"61310010000", "60000000000", true},
    {"90000000000", nullptr, false},
    {"91110000000", "90000000000", true},
    {"92110000000", "90000000000", true},
};

// Writes one INSERT per account, with GRUPO 'F' for analytic accounts and ' ' for headings, and
// "CONTA <code>" as the title; %1 is used twice.
QString chartSql()
{
    QString sql;
    for (const ChartAccount& a : kTree)
        sql += QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('%1', '%2', 'CONTA %1');")
                   .arg(QLatin1String(a.code), a.analytic ? QStringLiteral("F") : QStringLiteral(" "));
    return sql;
}

// Vínculo groups 001 and 004, entities 1 and 3, and entity group 2 linked to entity 3. Closing
// rows 5 and 6 rely on these: entity 1 stands for UG 1, and group 2 stands for UG 3.
const char* kRegisters =
    "INSERT INTO VINGRUPO VALUES ('001', 'TESOURO', 'D');"
    "INSERT INTO VINGRUPO VALUES ('004', 'PREVIDENCIA', 'I');"
    "INSERT INTO TABEMPRESA VALUES (1, 'PREFEITURA');"
    "INSERT INTO TABEMPRESA VALUES (3, 'INSTITUTO');"
    "INSERT INTO TABEMPGRUPO VALUES (2, 'INDIRETA');"
    "INSERT INTO TABEMPREL VALUES (3, 2);";

struct Totals { double credit = 0, debit = 0; };

// Every journal line added to its account and to each account above it.
QHash<QString, Totals> totalsByWalkingTheTree(db::Connection& c)
{
    // A nullptr parent becomes an empty string, which ends the walk at a class root.
    QHash<QString, QString> parent;
    for (const ChartAccount& a : kTree)
        parent.insert(QLatin1String(a.code), QLatin1String(a.parent));
    QHash<QString, Totals> totals;
    db::Query q(c);
    q.open(QStringLiteral("SELECT BALCO, COALESCE(CREDI, 0), COALESCE(DEBIT, 0) FROM CONDIA_TCE"));
    for (; !q.eof(); q.next()) {
        const QString code = q.statement()->asString(0).trimmed();
        // qFatal aborts the whole test binary, not just this test.
        if (!parent.contains(code))
            qFatal("line on an account outside the chart: %s", qPrintable(code));
        // A line on 33390300100 is added to 33390300100, 33390300000, 33390000000 and 30000000000.
        for (QString at = code; !at.isEmpty(); at = parent.value(at)) {
            Totals& t = totals[at];
            t.credit += q.statement()->asDouble(1);
            t.debit += q.statement()->asDouble(2);
        }
    }
    return totals;
}

// Builds one journal INSERT with fixed SEQUENCIA 0, IE 3, IMP '100' and SEQ 1. It defaults to
// vínculo 001/001 and UG 1. The date goes into the SQL as written, so it may include a time.
QString line(const char* balco, const char* date, double debit, double credit, const char* vg = "001", const char* vc = "001", int ug = 1)
{
    return QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, IE, IMP, SEQ, VINGRUPO, VINCODIGO, UG) "
                          "VALUES (0, '%1', '%2', %3, %4, 3, '100', 1, '%5', '%6', %7);")
        .arg(QLatin1String(balco), QLatin1String(date)).arg(debit).arg(credit).arg(QLatin1String(vg), QLatin1String(vc)).arg(ug);
}

} // namespace

class TstProcedures : public QObject {
    Q_OBJECT
private slots:
    // N1 to N3 are the first three levels of the code padded with zeros; 11111010000 gives
    // 10000000000, 11000000000 and 11100000000. The period is February 2008, and the ANT columns
    // hold January. The supplier's 42.5 is 30 on 02-15 plus 12.5 at 15:30 on 02-29, so a line with
    // a time on the end date still counts.
    void balancete_data()
    {
        QTest::addColumn<QString>("balco");
        QTest::addColumn<QString>("n1");
        QTest::addColumn<QString>("n2");
        QTest::addColumn<QString>("n3");
        QTest::addColumn<double>("crediant");
        QTest::addColumn<double>("debitant");
        QTest::addColumn<double>("credi");
        QTest::addColumn<double>("debit");
        QTest::newRow("bank: opening debit, credit in period") << "11111010000" << "10000000000" << "11000000000" << "11100000000" << 0.0 << 100.0 << 30.0 << 0.0;
        QTest::newRow("supplier: line on the last day with a time") << "21210010000" << "20000000000" << "21000000000" << "21200000000" << 100.0 << 0.0 << 0.0 << 42.5;
        QTest::newRow("expense: only movement in period") << "33390300100" << "30000000000" << "33000000000" << "33300000000" << 0.0 << 0.0 << 0.0 << 12.5;
    }

    void balancete()
    {
        QFETCH(QString, balco);
        // The fixture is built on the first row only and kept for the rest of the run. Every row
        // reads the same eight lines.
        static TestDatabases* dbs = nullptr;
        static std::unique_ptr<db::Connection> c;
        if (!dbs) {
            dbs = new TestDatabases;
            c = dbs->year();
            testing::exec(*c, line("11111010000", "2008-01-10", 100, 0) + line("21210010000", "2008-01-10", 0, 100)
                                  + line("11111010000", "2008-02-15", 0, 30) + line("21210010000", "2008-02-15", 30, 0)
                                  + line("21210010000", "2008-02-29 15:30", 12.5, 0) + line("33390300100", "2008-02-29", 12.5, 0)
                                  + line("11111010000", "2008-03-01", 50, 0) + line("41112020000", "2008-03-01", 0, 50));
        }
        db::Query q(*c);
        // db::quoted quotes the fetched code for the WHERE clause.
        q.open(QStringLiteral("SELECT * FROM BALANCETE_TCE('02/01/2008', '02/29/2008') WHERE BALCO = %1").arg(db::quoted(balco)));
        QVERIFY(!q.eof());
        QFETCH(QString, n1);
        QFETCH(QString, n2);
        QFETCH(QString, n3);
        QFETCH(double, crediant);
        QFETCH(double, debitant);
        QFETCH(double, credi);
        QFETCH(double, debit);
        QCOMPARE(q.text(QStringLiteral("N1")), n1);
        QCOMPARE(q.text(QStringLiteral("N2")), n2);
        QCOMPARE(q.text(QStringLiteral("N3")), n3);
        QCOMPARE(q.field(QStringLiteral("CREDIANT")).toDouble(), crediant);
        QCOMPARE(q.field(QStringLiteral("DEBITANT")).toDouble(), debitant);
        QCOMPARE(q.field(QStringLiteral("CREDI")).toDouble(), credi);
        QCOMPARE(q.field(QStringLiteral("DEBIT")).toDouble(), debit);
        q.next();
        // Exactly one row per account.
        QVERIFY(q.eof());
        // movements after the end date are left out altogether
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCETE_TCE('02/01/2008', '02/29/2008') WHERE BALCO = '41112020000'")).toInt(), 0);
    }

    // Scope 4 has no row here; closingRejectsUnknownScope expects it to be rejected.
    void closing_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("vingrupo");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("scope"); // condition on CONDIA_TCE for the lines the scope closes
        QTest::newRow("1 consolidated") << 1 << "" << 0 << "1=1";
        QTest::newRow("2 direct administration") << 2 << "" << 0 << "VINGRUPO = '001'";
        QTest::newRow("3 by vinculo group") << 3 << "004" << 0 << "VINGRUPO = '004'";
        QTest::newRow("5 one entity") << 5 << "" << 1 << "UG = 1";
        QTest::newRow("6 entity group") << 6 << "" << 2 << "UG = 3";
    }

    void closing()
    {
        QFETCH(int, tipo);
        QFETCH(QString, vingrupo);
        QFETCH(int, empresa);
        QFETCH(QString, scope);
        TestDatabases dbs;
        auto c = dbs.year();
        // The lines cover each scope: vínculo 004 lines on UG 3, expenses under modalities 90 and
        // 91, a line on the heading 24300000000, and a pair on the 9 accounts. The December pair
        // lies after the closing date.
        testing::exec(*c, chartSql() + QLatin1String(kRegisters)
                              + line("33390300100", "2008-03-10", 1000, 0) + line("21210010000", "2008-03-10", 0, 1000)
                              + line("33390390600", "2008-04-10", 250.75, 0) + line("21210010000", "2008-04-10", 0, 250.75)
                              + line("11111010000", "2008-05-10", 5000, 0) + line("41112020000", "2008-05-10", 0, 5000)
                              + line("33390300100", "2008-06-10", 300, 0, "004", "001", 3) + line("21210010000", "2008-06-10", 0, 300, "004", "001", 3)
                              + line("11111010000", "2008-06-11", 80, 0, "004", "001", 3) + line("61310010000", "2008-06-11", 0, 80, "004", "001", 3)
                              + line("33390330100", "2008-06-12", 45.1, 0) + line("11111010000", "2008-06-12", 0, 45.1)
                              + line("33391390100", "2008-06-13", 19.9, 0) + line("11111010000", "2008-06-13", 0, 19.9)
                              + line("11111010000", "2008-01-02", 900, 0) + line("24300000000", "2008-01-02", 0, 900)
                              + line("91110000000", "2008-02-01", 640.5, 0) + line("92110000000", "2008-02-01", 0, 640.5)
                              // after the closing date: must stay open
                              + line("33390300100", "2008-12-20", 70, 0) + line("21210010000", "2008-12-20", 0, 70));
        // The arguments are the closing date, the quoted vínculo group, an empty third argument,
        // the scope and the entity.
        const QString call = QStringLiteral("EXECUTE PROCEDURE TOTALIZA_DIARIO_TCE('06/30/2008', %1, '', %2, %3)").arg(db::quoted(vingrupo)).arg(tipo).arg(empresa);
        for (int run = 0; run < 2; ++run) { // a second run replaces the first
            c->startTransaction();
            c->execute(call);
            c->commit();
        }
        // every closing entry balances
        db::Query q(*c);
        // IE 35 and 36 mark the closing lines. Grouped by vínculo and UG, each group must net to
        // zero, and at least one group must exist.
        q.open(QStringLiteral("SELECT VINGRUPO, VINCODIGO, UG, SUM(DEBIT) - SUM(CREDI) FROM CONDIA_TCE WHERE IE IN (35, 36) GROUP BY 1, 2, 3"));
        int entries = 0;
        for (; !q.eof(); q.next(), ++entries)
            QVERIFY2(qAbs(q.statement()->asDouble(3)) < 0.005, qPrintable(q.text(QStringLiteral("VINGRUPO"))));
        QVERIFY(entries > 0);
        // the scope's result accounts are zero up to the date, the others untouched
        const QString balance = QStringLiteral("SELECT COALESCE(SUM(COALESCE(DEBIT,0) - COALESCE(CREDI,0)), 0) FROM CONDIA_TCE "
                                               "WHERE SUBSTRING(BALCO FROM 1 FOR 1) IN ('3','4','5','6') AND DATAE <= '06/30/2008' AND ");
        // Up to the closing date, the in-scope lines on classes 3 to 6 must net to zero in cents.
        QCOMPARE(qRound64(testing::number(*c, balance + scope) * 100), 0);
        // No closing line may fall outside the scope's condition.
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36) AND NOT (%1)").arg(scope)), 0.0);
        // The 70 expense on 12-20 lies after the date, so no IE 35 line for it may exist.
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35 AND BALCO = '33390300100' AND DEBIT + CREDI = 70")), 0.0);
        // the chart's totals equal the journal's sums under each account, synthetic ones included
        const QHash<QString, Totals> expected = totalsByWalkingTheTree(*c);
        q.open(QStringLiteral("SELECT BALCO, CREDIT, DEBIT, SALDO FROM CONPLA_TCE"));
        int accounts = 0;
        for (; !q.eof(); q.next(), ++accounts) {
            const auto* s = q.statement();
            const QString code = s->asString(0).trimmed();
            const Totals t = expected.value(code);
            QVERIFY2(qAbs(s->asDouble(1) - t.credit) < 0.005, qPrintable(code));
            QVERIFY2(qAbs(s->asDouble(2) - t.debit) < 0.005, qPrintable(code));
            QVERIFY2(qAbs(s->asDouble(3) - (t.credit - t.debit)) < 0.005, qPrintable(code));
        }
        // Every one of the 26 accounts in kTree must come back from CONPLA_TCE.
        QCOMPARE(accounts, int(std::size(kTree)));
    }

    void closingRejectsUnknownScope()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        testing::exec(*c, chartSql() + QLatin1String(kRegisters));
        // TOTALIZA_DIARIO_TCE with scope 4 must raise db::DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, testing::exec(*c, QStringLiteral("EXECUTE PROCEDURE TOTALIZA_DIARIO_TCE('06/30/2008', '', '', 4, 0)")));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstProcedures)
#include "tst_data_procedures.moc"
