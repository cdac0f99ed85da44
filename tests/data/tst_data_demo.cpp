// The demo installation: files, databases, and events whose SQL runs on the
// demo year, follows the contract and balances; a whole year generated from
// it, closed, agrees with its chart and its bank accounts.
#include "EventLines.h"
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "demo/Demo.h"

#include <QtTest>

// initTestCase builds one demo installation in m_dir, and the tests share it together with two
// connections. wholeYearAgreesWithChartAndBanks builds and connects to its own installation.
class TstDemo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Paths of the files and databases that demo::createInstallation returned for m_dir.
    demo::Paths m_paths;
    // The year database is opened with the year credential and the events database with the
    // auxiliary credential.
    std::unique_ptr<db::Connection> m_year, m_events;

    // The whole demo year, used as the period for eventLines.
    const QDate kFirst{2008, 1, 1}, kLast{2008, 12, 31};

    // An account is analytic when its trimmed GRUPO is not empty. COALESCE makes a NULL GRUPO
    // count as a heading, like a blank one.
    static QSet<QString> analyticAccounts(db::Connection& year)
    {
        QSet<QString> set;
        db::Query q(year);
        q.open(QStringLiteral("SELECT TRIM(BALCO) FROM CONPLA_TCE WHERE COALESCE(TRIM(GRUPO), '') <> ''"));
        for (; !q.eof(); q.next())
            set.insert(q.statement()->asString(0));
        return set;
    }

    // Every line on an analytic account, and debits equal to credits per
    // event, vínculo, entity and month.
    static void checkLines(const QList<testing::EventLine>& lines, const QSet<QString>& analytic)
    {
        // Nets debit minus credit per key and requires each net to be under 0.005. For example, an
        // event X with vínculo 001/001 on entity 1 in March gives the key "X 001/001 entidade 1
        // mês 3".
        QMap<QString, double> net;
        for (const testing::EventLine& l : lines) {
            // On failure, the message names the event, its group and the account.
            QVERIFY2(analytic.contains(l.balco), qPrintable(l.evento + QLatin1Char('/') + l.grupo + QLatin1Char(' ') + l.balco));
            // The first arg call fills %1 to %3. The next two fill %4 with the entity and %5 with
            // the month.
            const QString key = QStringLiteral("%1 %2/%3 entidade %4 mês %5").arg(l.evento, l.vingrupo, l.vincodigo).arg(l.ug).arg(l.data.month());
            net[key] += l.debit - l.credit;
        }
        for (auto it = net.cbegin(); it != net.cend(); ++it)
            QVERIFY2(qAbs(it.value()) < 0.005, qPrintable(it.key()));
    }

private slots:
    void initTestCase()
    {
        demo::Options opt;
        opt.dir = m_dir.path();
        m_paths = demo::createInstallation(opt);
        m_year = testing::connect(m_paths.yearDb, data::yearCredential());
        m_events = testing::connect(m_paths.eventsDb, data::auxiliaryCredential());
    }

    // Besides the three files existing, Kvir.ini must hold Ano=2008 with CRLF and a
    // Caminho_Base_Dados built from the installation directory.
    void files()
    {
        QVERIFY(QFile::exists(m_paths.kvirIni));
        QVERIFY(QFile::exists(m_paths.xjqpaIni));
        QVERIFY(QFile::exists(m_paths.auditDb));
        QFile ini(m_paths.kvirIni);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("Ano=2008\r\n"));
        QVERIFY(text.contains("Caminho_Base_Dados=" + m_dir.path().toUtf8() + "/dados/KVIR_8/"));
    }

    void municipality()
    {
        // Runs a Latin-1 SQL string and reads the single value as an int.
        auto count = [&](const char* sql) { return m_year->scalar(QString::fromLatin1(sql)).toInt(); };
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString(), QStringLiteral("2008"));
        QVERIFY(count("SELECT COUNT(*) FROM CONPLA_TCE") >= 200);
        // More than 20 headings, marked by a blank GRUPO.
        QVERIFY(count("SELECT COUNT(*) FROM CONPLA_TCE WHERE GRUPO = ' '") > 20);
        // findings for the opening checks that leave the routine generation free:
        // every link filled, one current account outside the bank accounts,
        // one extra revenue ficha whose account no extra expense ficha shares
        QCOMPARE(count("SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE IS NULL OR BALCO_TCE = ''"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM DESDIS WHERE EXTRA = 'S' AND (BALCO_TCE IS NULL OR BALCO_TCE = '')"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM RECDIS WHERE EXTRA = 'S' AND (BALCO_TCE IS NULL OR BALCO_TCE = '')"), 0);
        // Exactly one current account is linked outside the 1111 prefix.
        QCOMPARE(count("SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE NOT LIKE '1111%'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM RECDIS R WHERE R.EXTRA = 'S' AND NOT EXISTS "
                       "(SELECT 1 FROM DESDIS D WHERE D.EXTRA = 'S' AND D.BALCO_TCE = R.BALCO_TCE)"), 1);
        // Each commitment type in the list must appear at least once, and a failure names the
        // type.
        for (const char* kind : {"OR", "AN", "DA", "EX", "RD"})
            QVERIFY2(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM = '%1'").arg(QLatin1String(kind))).toInt() > 0, kind);
        QVERIFY(count("SELECT COUNT(*) FROM DESPES E JOIN DESDIS D ON D.FICHA = E.FICHA WHERE D.BALCO LIKE '3211%'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWVAPAG") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM RECEIT") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM MOVBEM WHERE TIPO = 'B'") > 0);
        // Exactly one logo is shown, and it has an image.
        QVERIFY(count("SELECT COUNT(*) FROM LOGO WHERE MOSTRA = 'S' AND LOGO IS NOT NULL") == 1);
        QVERIFY(count("SELECT COUNT(*) FROM CONAUT") > 0);
        // no payment order is left without its apportionment
        QCOMPARE(count("SELECT COUNT(*) FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND ORDPAG.VALOR<>0"), 0);
        auto audit = testing::connect(m_paths.auditDb, data::auxiliaryCredential());
        // The audit database's AUX_PLANOUNICO has as many rows as the year's chart.
        QCOMPARE(audit->scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_PLANOUNICO")).toInt(), count("SELECT COUNT(*) FROM CONPLA_TCE"));
    }

    // The budget's totals, each ficha's appropriation, bank balances, the link between vínculo and
    // entity, and the older chart's marks are checked directly in SQL.
    void budgetBanksAndCharts()
    {
        auto number = [&](const char* sql) { return m_year->scalar(QString::fromLatin1(sql)).toDouble(); };
        // balanced budget, commitments within each ficha's appropriation with its changes
        QCOMPARE(qRound64(number("SELECT SUM(DOTAC) FROM DESORC") * 100), qRound64(number("SELECT SUM(PREVI) FROM RECORC") * 100));
        // Counts fichas whose commitments exceed the appropriation plus its changes, with half a
        // cent of slack. The count must be zero.
        QCOMPARE(number("SELECT COUNT(*) FROM DESORC O WHERE O.DOTAC + COALESCE((SELECT SUM(A.VALOR) FROM DESALD A WHERE A.FICHA = O.FICHA), 0) + 0.005 "
                        "< (SELECT COALESCE(SUM(E.VADEM), 0) FROM DESPES E WHERE E.FICHA = O.FICHA)"), 0.0);
        // There must be both increases and decreases among the appropriation changes.
        QVERIFY(number("SELECT COUNT(*) FROM DESALD WHERE VALOR > 0") > 0);
        QVERIFY(number("SELECT COUNT(*) FROM DESALD WHERE VALOR < 0") > 0);
        // no bank account ends the year overdrawn
        QCOMPARE(number("SELECT COUNT(*) FROM DESCON C WHERE C.SALDOINICIAL + COALESCE((SELECT SUM(O.CREDI - O.DEBIT) FROM ORDCAI O WHERE O.CONTA = C.CONTA), 0) < 0"), 0.0);
        // the opening is per vínculo with one entity: no vínculo of the bank accounts serves two
        QCOMPARE(number("SELECT COUNT(*) FROM (SELECT VINGRUPO, VINCODIGO FROM DESCON GROUP BY 1, 2 HAVING COUNT(DISTINCT EMPRESA) > 1)"), 0.0);
        // older chart: nature in D_C, blank GRUPO on headings only
        QCOMPARE(number("SELECT COUNT(*) FROM CONPLA WHERE D_C NOT IN ('D', 'C') OR GRUPO <> CASE WHEN BALCO LIKE '%00' THEN ' ' ELSE 'F' END"), 0.0);
        // This code ends in zeros yet is analytic ('F'), so trailing zeros alone do not mark a
        // heading.
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT GRUPO FROM CONPLA_TCE WHERE BALCO = '24320000000'")).toString(), QStringLiteral("F"));
    }

    // Every group of a routine ('D') event must produce at least one line over the year. There
    // must be at least ten such groups, and all lines must pass checkLines.
    void routineEventsRunAndBalance()
    {
        const QList<testing::EventLine> lines = testing::eventLines(*m_year, *m_events, QStringLiteral("D"), kFirst, kLast);
        QSet<QString> withRows;
        for (const testing::EventLine& l : lines)
            withRows.insert(l.evento + QLatin1Char('/') + l.grupo);
        db::Query ev(*m_events);
        ev.open(QStringLiteral("SELECT TRIM(EVENTO.EVENTO) || '/' || GRUPO.GRUPO FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO = GRUPO.EVENTO "
                               "WHERE EVENTO.LANCAMENTO = 'D'"));
        int groups = 0;
        // groups counts each event/group row read, so the lower bound holds only when the query
        // returns that many.
        for (; !ev.eof(); ev.next(), ++groups)
            QVERIFY2(withRows.contains(ev.statement()->asString(0)), qPrintable(ev.statement()->asString(0)));
        QVERIFY(groups >= 10);
        checkLines(lines, analyticAccounts(*m_year));
    }

    void openingAndFinalEventsRunAndBalance_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("opening") << "I";
        QTest::newRow("final") << "F";
    }

    // Each opening ('I') and final ('F') run must give lines, every line must carry an amount, and
    // the lines must pass checkLines.
    void openingAndFinalEventsRunAndBalance()
    {
        QFETCH(QString, kind);
        const QList<testing::EventLine> lines = testing::eventLines(*m_year, *m_events, kind, kFirst, kLast);
        QVERIFY(!lines.isEmpty());
        for (const testing::EventLine& l : lines)
            QVERIFY(l.debit + l.credit > 0);
        checkLines(lines, analyticAccounts(*m_year));
    }

    // Opening, twelve months of routine lines and the closing of a demo year
    // with every bank account linked: the chart's totals are the journal's
    // sums under each account, and the banks' balances their cash movements.
    void wholeYearAgreesWithChartAndBanks()
    {
        QTemporaryDir dir;
        demo::Options opt;
        opt.dir = dir.path();
        opt.pendencias = false;
        const demo::Paths paths = demo::createInstallation(opt);
        auto year = testing::connect(paths.yearDb, data::yearCredential());
        auto events = testing::connect(paths.eventsDb, data::auxiliaryCredential());
        const QSet<QString> analytic = analyticAccounts(*year);

        // The year is built in stages: the current accounts' opening, the 'I' events on the first
        // day, twelve monthly routine runs, then the 'F' events. Each stage is appended with its
        // own number as appendLines' third argument.
        QList<testing::EventLine> opening = testing::currentAccountOpening(*year, kFirst);
        checkLines(opening, analytic);
        testing::appendLines(*year, opening, 1);
        opening = testing::eventLines(*year, *events, QStringLiteral("I"), kFirst, kFirst);
        testing::appendLines(*year, opening, 2);
        for (int month = 1; month <= 12; ++month) {
            const QDate first(2008, month, 1);
            // Each month runs from its first day to the day before the next month begins; for
            // February 2008 that ends on 2008-02-29.
            const QList<testing::EventLine> routine = testing::eventLines(*year, *events, QStringLiteral("D"), first, first.addMonths(1).addDays(-1));
            checkLines(routine, analytic);
            testing::appendLines(*year, routine, 12);
        }
        testing::appendLines(*year, testing::eventLines(*year, *events, QStringLiteral("F"), kFirst, kLast), 34);
        year->startTransaction();
        // Closes the year up to 12/31/2008 with scope 1 and entity 0. In tst_data_procedures,
        // scope 1 is the consolidated one. The call runs in its own committed transaction.
        year->execute(QStringLiteral("EXECUTE PROCEDURE TOTALIZA_DIARIO_TCE('12/31/2008', '', '', 1, 0)"));
        year->commit();

        // the journal's sums per account code, closing lines included
        struct Sums { double credit = 0, debit = 0; };
        QMap<QString, Sums> byCode;
        Sums all;
        db::Query q(*year);
        // Sums credits and debits per trimmed account code over the whole journal, treating NULL
        // amounts as zero.
        q.open(QStringLiteral("SELECT TRIM(BALCO), SUM(COALESCE(CREDI, 0)), SUM(COALESCE(DEBIT, 0)) FROM CONDIA_TCE GROUP BY 1"));
        for (; !q.eof(); q.next()) {
            const QString code = q.statement()->asString(0);
            // Every journal code must be analytic; 24320000000 is also accepted by name.
            QVERIFY2(analytic.contains(code) || code == QLatin1String("24320000000"), qPrintable(code));
            byCode[code] = {q.statement()->asDouble(1), q.statement()->asDouble(2)};
            all.credit += q.statement()->asDouble(1);
            all.debit += q.statement()->asDouble(2);
        }
        QVERIFY(byCode.size() > 50);
        // a heading covers the codes sharing its code up to the level boundary
        // (1, 2, 3, 5, 7, 9, 11) at or after its last significant digit
        auto coveredPrefix = [](const QString& code) {
            qsizetype k = code.size();
            while (k > 1 && code[k - 1] == QLatin1Char('0'))
                --k;
            for (int boundary : {1, 2, 3, 5, 7, 9, 11})
                if (k <= boundary)
                    return code.left(boundary);
            return code;
        };
        Sums classes;
        q.open(QStringLiteral("SELECT TRIM(BALCO), COALESCE(TRIM(GRUPO), ''), CREDIT, DEBIT, SALDO FROM CONPLA_TCE"));
        for (; !q.eof(); q.next()) {
            const auto* st = q.statement();
            const QString code = st->asString(0);
            Sums expected;
            // An analytic account expects its own journal sums, or zero if it has no lines. A
            // heading expects the sums of every journal code that starts with its covered prefix.
            if (!st->asString(1).isEmpty()) {
                expected = byCode.value(code);
            } else {
                const QString prefix = coveredPrefix(code);
                for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
                    if (it.key().startsWith(prefix)) {
                        expected.credit += it.value().credit;
                        expected.debit += it.value().debit;
                    }
            }
            QVERIFY2(qAbs(st->asDouble(2) - expected.credit) < 0.005, qPrintable(code));
            QVERIFY2(qAbs(st->asDouble(3) - expected.debit) < 0.005, qPrintable(code));
            // SALDO must equal credit minus debit.
            QVERIFY2(qAbs(st->asDouble(4) - (expected.credit - expected.debit)) < 0.005, qPrintable(code));
            // A class heading is its first digit followed by ten zeros. Together the class
            // headings must cover the whole journal.
            if (code.mid(1) == QLatin1String("0000000000")) {
                classes.credit += st->asDouble(2);
                classes.debit += st->asDouble(3);
            }
        }
        // the class headings together hold the whole journal, which balances
        QVERIFY(qAbs(classes.credit - all.credit) < 0.005 && qAbs(classes.debit - all.debit) < 0.005);
        QVERIFY(qAbs(all.credit - all.debit) < 0.005);
        // earlier years' unpaid commitments: the liability keeps a credit balance
        QVERIFY(year->scalar(QStringLiteral("SELECT SALDO FROM CONPLA_TCE WHERE BALCO = '21211010000'")).toDouble() > 0);

        // each bank account's journal balance is its opening balance plus its cash movements
        q.open(QStringLiteral("SELECT TRIM(C.BALCO_TCE), SUM(C.SALDOINICIAL + COALESCE((SELECT SUM(O.CREDI - O.DEBIT) FROM ORDCAI O WHERE O.CONTA = C.CONTA), 0)), "
                              "(SELECT P.DEBIT - P.CREDIT FROM CONPLA_TCE P WHERE P.BALCO = C.BALCO_TCE) FROM DESCON C GROUP BY C.BALCO_TCE"));
        int banks = 0;
        for (; !q.eof(); q.next(), ++banks) {
            const auto* st = q.statement();
            QVERIFY2(qAbs(st->asDouble(1) - st->asDouble(2)) < 0.005, qPrintable(st->asString(0)));
            QVERIFY2(st->asDouble(1) > 0, qPrintable(st->asString(0)));
        }
        QVERIFY(banks >= 7);
    }
};

QTEST_GUILESS_MAIN(TstDemo)
#include "tst_data_demo.moc"
