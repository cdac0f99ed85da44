// The client dataset: fetch, index, filters, locate, editing, the change
// log and applyUpdates with reconcile, calculated and looked-up fields.
#include "TestDatabases.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"

#include <QtTest>

using testing::TestDatabases;

namespace {
// Six chart accounts: only 11100000000 has a blank GRUPO, three BALCO values start with 111 and
// two with 1111, which fixes the counts the filter rows expect.
const char* kRows =
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11100000000', ' ', 'DISPONIVEL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO DO BRASIL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111020000', 'F', 'CAIXA ECONOMICA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21210010000', 'F', 'FORNECEDORES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112020000', 'F', 'IPTU');";
}

class TstClientDataSet : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabases> m_dbs;
    // Opened by init on the year database and released in cleanup before the TestDatabases it came
    // from.
    std::unique_ptr<db::Connection> m_c;

    std::unique_ptr<db::ClientDataSet> chart()
    {
        // The dataset's name string is passed to the constructor; tableName names the table that
        // applyUpdates writes to.
        auto ds = std::make_unique<db::ClientDataSet>(QStringLiteral("cdsConpla"));
        ds->connection = m_c.get();
        ds->commandText = QStringLiteral("select CONPLA_TCE.* from CONPLA_TCE");
        ds->tableName = QStringLiteral("CONPLA_TCE");
        ds->open();
        return ds;
    }

    std::unique_ptr<db::ClientDataSet> journal()
    {
        auto ds = std::make_unique<db::ClientDataSet>(QStringLiteral("cdscondia"));
        ds->connection = m_c.get();
        ds->commandText = QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE");
        ds->tableName = QStringLiteral("CONDIA_TCE");
        // Updates and deletes find their row by the declared SEQUENCIA key alone. Each new row
        // starts with SEQUENCIA 0, and after applyUpdates the test reads a positive number from
        // the server.
        ds->updateMode = db::UpdateMode::WhereKeyOnly;
        db::FieldSpec key;
        key.name = QStringLiteral("SEQUENCIA");
        key.inKey = true;
        ds->declareField(key);
        ds->onNewRecord = [](db::ClientDataSet& d) { d.fieldByName(QStringLiteral("SEQUENCIA")).setValue(0); };
        ds->open();
        return ds;
    }

    // CONHIS holding history 2; `ds` open on it with histories 1, 2 and 3
    // appended, so writing 2 fails.
    void historiesOneTaken(db::ClientDataSet& ds)
    {
        testing::exec(*m_c, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (2, 'EXISTENTE');"));
        ds.connection = m_c.get();
        ds.commandText = QStringLiteral("select * from CONHIS");
        ds.tableName = QStringLiteral("CONHIS");
        ds.open();
        // Three posted appends give a change log of three inserts; HISTO 2 collides with the row
        // inserted above.
        for (int h : {1, 2, 3}) {
            ds.append();
            ds.fieldByName(QStringLiteral("HISTO")).setValue(h);
            ds.fieldByName(QStringLiteral("DISCRI")).setValue(QStringLiteral("H%1").arg(h));
            ds.post();
        }
    }

private slots:
    void init()
    {
        // Fresh databases for each test, so rows written by one test never reach another.
        m_dbs = std::make_unique<TestDatabases>();
        m_c = m_dbs->year();
        testing::exec(*m_c, QString::fromLatin1(kRows));
    }
    void cleanup()
    {
        m_c.reset();
        m_dbs.reset();
    }

    void fetchTypesAndIndex()
    {
        auto ds = chart();
        QCOMPARE(ds->recordCount(), 6);
        // Field names match regardless of case: "balco" finds BALCO.
        QVERIFY(ds->fieldByName(QStringLiteral("balco")).type() == db::FieldType::String);
        QCOMPARE(ds->fieldByName(QStringLiteral("TITCO")).size(), 200);
        QVERIFY(ds->fieldByName(QStringLiteral("CREDIT")).type() == db::FieldType::Float);
        // By title, the first row is "BANCO DO BRASIL" and the last is "IPTU".
        ds->setIndexFieldNames(QStringLiteral("TITCO"));
        ds->first();
        QCOMPARE(ds->fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("BANCO DO BRASIL"));
        ds->last();
        // After last() the test expects eof() to be true while the last row is still current.
        QVERIFY(ds->eof());
        QCOMPARE(ds->fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("IPTU"));
        // The blank GRUPO sorts before 'F', so 11100000000 comes first.
        ds->setIndexFieldNames(QStringLiteral("GRUPO;BALCO"));
        ds->first();
        QCOMPARE(ds->fieldByName(QStringLiteral("BALCO")).asString(), QStringLiteral("11100000000"));
        int n = 0;
        // Walking from first() still reaches all six rows: the index reorders rows and drops none.
        for (ds->first(); !ds->eof(); ds->next())
            ++n;
        QCOMPARE(n, 6);
    }

    // Rows read from the journal keep their own values: text shared with the
    // row above, short text, empty text and null kept apart, a column null in
    // the first rows; an edit changes its row alone and cancelling restores it.
    void storedRowsKeepTheirValues()
    {
        testing::exec(*m_c, QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DISCRI, TIPO, IMP, DEBIT) VALUES (1, 1, 'PAGAMENTO DE PESSOAL', 'Ç', '100', NULL);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DISCRI, TIPO, IMP, DEBIT) VALUES (2, 2, 'PAGAMENTO DE PESSOAL', NULL, '10', NULL);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DISCRI, TIPO, IMP, DEBIT) VALUES (3, 3, 'PAGAMENTO DE PESSOAL', '', NULL, NULL);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DISCRI, TIPO, IMP, DEBIT) VALUES (4, 4, '', 'A', 'Ñã', 5.5);"));
        const QStringList columns{QStringLiteral("DISCRI"), QStringLiteral("TIPO"), QStringLiteral("IMP"), QStringLiteral("DEBIT")};
        // Takes any column reader, so database rows and dataset rows render alike. Null prints as
        // "null" and any other value in brackets, so empty text shows as "[]"; row 3 becomes
        // "[PAGAMENTO DE PESSOAL] [] null null".
        auto rowText = [&](auto value) {
            QStringList cells;
            for (const QString& c : columns) {
                const QVariant v = value(c);
                cells << (v.isNull() ? QStringLiteral("null") : QLatin1Char('[') + v.toString() + QLatin1Char(']'));
            }
            return cells.join(QLatin1Char(' '));
        };
        QStringList inDb;
        db::Query q(*m_c);
        for (q.open(QStringLiteral("SELECT * FROM CONDIA_TCE ORDER BY SEQ")); !q.eof(); q.next())
            inDb << rowText([&](const QString& c) { return q.field(c); });
        auto ds = journal();
        auto inGrid = [&] {
            QStringList rows;
            for (ds->first(); !ds->eof(); ds->next())
                rows << rowText([&](const QString& c) { return ds->fieldByName(c).value(); });
            return rows;
        };
        QCOMPARE(inGrid(), inDb);
        // recNo counts from 1, so row 2 is inDb[1].
        ds->setRecNo(2);
        ds->edit();
        ds->fieldByName(QStringLiteral("DISCRI")).setValue(QStringLiteral("PAGO"));
        ds->fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("É"));
        ds->post();
        QStringList edited = inDb;
        // Only the two edited cells change; IMP stays "10" and DEBIT stays null.
        edited[1] = QStringLiteral("[PAGO] [É] [10] null");
        QCOMPARE(inGrid(), edited);
        // Dropping the logged edit puts row 2 back exactly as it was read.
        ds->cancelUpdates();
        QCOMPARE(inGrid(), inDb);
        // null first, then by bytes, a prefix before the longer text
        ds->setIndexFieldNames(QStringLiteral("IMP;SEQ"));
        // IMP order is null (row 3), '10' (row 2), '100' (row 1), 'Ñã' (row 4): a prefix sorts
        // first, and the non-ASCII text sorts after the digits.
        QCOMPARE(inGrid(), (QStringList{inDb[2], inDb[1], inDb[0], inDb[3]}));
        ds->setIndexFieldNames(QStringLiteral("TIPO;SEQ"));
        // TIPO order is null (row 2), '' (row 3), 'A' (row 4), 'Ç' (row 1): null sorts before
        // empty text, and 'Ç' after ASCII.
        QCOMPARE(inGrid(), (QStringList{inDb[1], inDb[2], inDb[3], inDb[0]}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        // A trailing '*' matches a prefix: 11100000000, 11111010000 and 11111020000.
        QTest::newRow("prefix") << "balco='111*'" << 3;
        QTest::newRow("prefix lower-case field") << "Balco='1111*'" << 2;
        QTest::newRow("equal") << "BALCO='21210010000'" << 1;
        QTest::newRow("and") << "BALCO='111*' AND GRUPO='F'" << 2;
        QTest::newRow("or") << "BALCO='3*' or BALCO='4*'" << 2;
        QTest::newRow("different") << "GRUPO<>'F'" << 1;
        // With '<>' the star negates the prefix, leaving 21210010000, 33390300100 and 41112020000.
        QTest::newRow("not prefix") << "BALCO<>'1*'" << 3;
        // '1*' or '2*' gives four rows; GRUPO 'F' drops the blank-group one, leaving three.
        QTest::newRow("parentheses") << "(BALCO='1*' OR BALCO='2*') AND GRUPO='F'" << 3;
        QTest::newRow("title prefix") << "TITCO='CAIXA*'" << 1;
        QTest::newRow("no match") << "TITCO='X*'" << 0;
        QTest::newRow("empty filter") << "" << 6;
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(int, count);
        auto ds = chart();
        ds->setFilter(filter);
        ds->setFiltered(true);
        QCOMPARE(ds->recordCount(), count);
        // Turning filtering off brings all six rows back without clearing the filter text.
        ds->setFiltered(false);
        QCOMPARE(ds->recordCount(), 6);
    }

    void badFilterIsAnError()
    {
        auto ds = chart();
        // An unknown field and an unclosed quote are both refused by setFilter itself, before
        // filtering is turned on.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->setFilter(QStringLiteral("NOPE='1'")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->setFilter(QStringLiteral("BALCO='1")));
    }

    void locate()
    {
        auto ds = chart();
        ds->setIndexFieldNames(QStringLiteral("BALCO"));
        QVERIFY(ds->locate(QStringLiteral("BALCO"), QStringLiteral("21210010000")));
        // Under the BALCO index, 21210010000 is the fourth row.
        QCOMPARE(ds->recNo(), 4);
        QVERIFY(!ds->locate(QStringLiteral("BALCO"), QStringLiteral("99")));
        // A failed locate leaves the cursor where it was.
        QCOMPARE(ds->recNo(), 4);
        // With both options on, the lowercase prefix "caixa" finds "CAIXA ECONOMICA"; without them
        // the same value finds nothing.
        QVERIFY(ds->locate(QStringLiteral("TITCO"), QStringLiteral("caixa"), {true, true}));
        QCOMPARE(ds->fieldByName(QStringLiteral("BALCO")).asString(), QStringLiteral("11111020000"));
        QVERIFY(!ds->locate(QStringLiteral("TITCO"), QStringLiteral("caixa")));
        // Several fields are joined with ';' and get their values as a list in the same order.
        QVERIFY(ds->locate(QStringLiteral("GRUPO;TITCO"), QVariantList{QStringLiteral("F"), QStringLiteral("IPTU")}));
    }

    void editCancelAndChangeLog()
    {
        auto ds = chart();
        ds->setIndexFieldNames(QStringLiteral("BALCO"));
        ds->first();
        ds->edit();
        ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("OUTRO"));
        // A cancel before post restores the value and logs nothing.
        ds->cancel();
        QCOMPARE(ds->fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("DISPONIVEL"));
        QCOMPARE(ds->changeCount(), 0);
        ds->edit();
        ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("OUTRO"));
        ds->post();
        ds->append();
        ds->fieldByName(QStringLiteral("BALCO")).setValue(QStringLiteral("11111030000"));
        ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("SANTANDER"));
        ds->post();
        QCOMPARE(ds->fieldByName(QStringLiteral("BALCO")).asString(), QStringLiteral("11111030000"));
        // 11111030000 falls between 11111020000 and 21210010000, which makes it the fourth row
        // under the BALCO index.
        QCOMPARE(ds->recNo(), 4); // placed by the index
        ds->last();
        ds->remove();
        QCOMPARE(ds->recordCount(), 6);
        // One edit, one insert and one delete: the row count is back to six, and the log holds
        // three changes.
        QCOMPARE(ds->changeCount(), 3);
        // Undoing the whole log restores the deleted row, drops the inserted one and reverts the
        // title.
        ds->cancelUpdates();
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(ds->recordCount(), 6);
        ds->first();
        QCOMPARE(ds->fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("DISPONIVEL"));
        QVERIFY(!ds->locate(QStringLiteral("BALCO"), QStringLiteral("11111030000")));
        // fields are read-only outside edit and insert
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("X")));
    }

    void requiredAndSize()
    {
        auto ds = chart();
        // spec() gives a reference that can be changed after open; here it makes TITCO required
        // for the append below.
        ds->fieldByName(QStringLiteral("TITCO")).spec().required = true;
        ds->append();
        // too long for the column: refused, never cut
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->fieldByName(QStringLiteral("BALCO")).setValue(QStringLiteral("99999999999XYZ")));
        // A refused value leaves the field unset.
        QVERIFY(ds->fieldByName(QStringLiteral("BALCO")).isNull());
        ds->fieldByName(QStringLiteral("BALCO")).setValue(QStringLiteral("99999999999"));
        // post fails because the required TITCO is unset. The dataset stays in Insert state so the
        // row can still be completed or cancelled.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->post());
        QVERIFY(ds->state() == db::DataSetState::Insert);
        ds->cancel();
        QCOMPARE(ds->recordCount(), 6);
    }

    void applyInsertUpdateDelete()
    {
        auto ds = journal();
        for (int i = 0; i < 3; ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("BALCO")).setValue(QStringLiteral("11111010000"));
            ds->fieldByName(QStringLiteral("DATAE")).setValue(QDate(2008, 1, 10 + i));
            ds->fieldByName(QStringLiteral("DEBIT")).setValue(100.0 * (i + 1));
            // The apostrophe checks that text values reach the SQL quoted correctly.
            ds->fieldByName(QStringLiteral("DISCRI")).setValue(QStringLiteral("D'ÁGUA %1").arg(i));
            ds->post();
        }
        // -1 sets no error limit; the return value is the number of rows that failed.
        QCOMPARE(ds->applyUpdates(-1), 0);
        QCOMPARE(ds->changeCount(), 0);
        // keys the server gave come back, so the rows can be changed at once
        QVERIFY(ds->fieldByName(QStringLiteral("SEQUENCIA")).asFloat() > 0);
        ds->first();
        ds->edit();
        // The text "1.234,56" is read with '.' for thousands and ',' for decimals, which gives the
        // 1234.56 in the sum below.
        ds->fieldByName(QStringLiteral("CREDI")).setValue(QStringLiteral("1.234,56"));
        ds->post();
        ds->last();
        ds->remove();
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), 2);
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT SUM(CREDI) FROM CONDIA_TCE")).toDouble(), 1234.56);
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DISCRI = 'D''ÁGUA 0'")).toInt(), 1);
        // applyUpdates leaves no transaction open when it started none.
        QVERIFY(!m_c->inTransaction());
    }

    // Emptying forgets the rows without touching the table; appending goes on.
    void emptyDataSet()
    {
        auto ds = chart();
        // The edit in progress is dropped along with the rows, so its title never reaches the
        // table.
        ds->edit();
        ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("NOT WRITTEN"));
        ds->emptyDataSet();
        QCOMPARE(ds->recordCount(), 0);
        QCOMPARE(ds->changeCount(), 0);
        QVERIFY(ds->eof());
        ds->append();
        ds->fieldByName(QStringLiteral("BALCO")).setValue(QStringLiteral("11111030000"));
        ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("BANCO NOVO"));
        ds->post();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->applyUpdates(-1), 0);
        // Only the appended row is written: six plus one.
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE")).toInt(), 7);
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE TITCO = 'NOT WRITTEN'")).toInt(), 0);
    }

    void reconcile_data()
    {
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<int>("written");
        // With no limit every row is tried, so 1 and 3 are written; with limit 0 the run stops
        // after the failure on 2, so only 1 is written.
        QTest::newRow("no limit: every row tried") << -1 << 2;
        QTest::newRow("limit zero: stops at the first failure") << 0 << 1;
    }
    void reconcile()
    {
        QFETCH(int, maxErrors);
        QFETCH(int, written);
        db::ClientDataSet ds(QStringLiteral("cdsconhis"));
        historiesOneTaken(ds);
        QStringList errors;
        ds.onReconcileError = [&](db::ClientDataSet& d, const QString& e, db::UpdateKind) {
            // The handler reads HISTO of the row that failed, so the dataset is on that row during
            // the callback; only the first 20 characters of the message are kept.
            errors << d.fieldByName(QStringLiteral("HISTO")).asString() + QLatin1Char(':') + e.left(20);
            return db::ReconcileAction::Skip;
        };
        QCOMPARE(ds.applyUpdates(maxErrors), 1);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith(QLatin1String("2:violation")));
        // The existing row plus the rows written.
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 1 + written);
        // the failed row stays in the log, with the rows not tried
        QCOMPARE(ds.changeCount(), 3 - written);
    }

    // Batches larger than one statement's worth of rows: each row arrives
    // whole, a refused row is told and stays in the log, and a rollback by
    // the caller puts every written row back in the log.
    void largeBatches_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("taken"); // HISTO already in the table; 0: none
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<bool>("rollback");
        QTest::addColumn<int>("written");
        QTest::newRow("one row") << 1 << 0 << -1 << false << 1;
        QTest::newRow("150 rows") << 150 << 0 << -1 << false << 150;
        // HISTO 97 is already in the table: with no limit 149 rows go in, and with limit 0 the run
        // stops at 97, leaving 96.
        QTest::newRow("150 rows, the 97th refused") << 150 << 97 << -1 << false << 149;
        QTest::newRow("150 rows, the 97th refused, stop there") << 150 << 97 << 0 << false << 96;
        QTest::newRow("150 rows, the caller rolls back") << 150 << 0 << -1 << true << 0;
    }
    void largeBatches()
    {
        QFETCH(int, rows);
        QFETCH(int, taken);
        QFETCH(int, maxErrors);
        QFETCH(bool, rollback);
        QFETCH(int, written);
        // Every fifth history gets an empty QString. The others get a quote, an apostrophe and
        // accents, plus h modulo 40 x's so the lengths vary; h=3 gives "Hist. nº 3 D'ÁGUA “xxx”".
        auto text = [](int h) { return h % 5 == 0 ? QString() : QStringLiteral("Hist. nº %1 D'ÁGUA “%2”").arg(h).arg(QString(h % 40, QLatin1Char('x'))); };
        if (taken)
            testing::exec(*m_c, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (%1, 'EXISTENTE');").arg(taken));
        db::ClientDataSet ds(QStringLiteral("cdsconhis"));
        ds.connection = m_c.get();
        // No HISTO is negative, so the dataset opens empty and every row is an insert.
        ds.commandText = QStringLiteral("select * from CONHIS where HISTO < 0");
        ds.tableName = QStringLiteral("CONHIS");
        ds.open();
        for (int h = 1; h <= rows; ++h) {
            ds.append();
            ds.fieldByName(QStringLiteral("HISTO")).setValue(h);
            ds.fieldByName(QStringLiteral("DISCRI")).setValue(text(h));
            ds.post();
        }
        QStringList refused;
        ds.onReconcileError = [&](db::ClientDataSet& d, const QString&, db::UpdateKind) {
            refused << d.fieldByName(QStringLiteral("HISTO")).asString();
            return db::ReconcileAction::Skip;
        };
        {
            // applyUpdates writes inside the caller's transaction; the rollback goes through the
            // connection, not through this object.
            db::Transaction caller(*m_c);
            QCOMPARE(ds.applyUpdates(maxErrors), taken ? 1 : 0);
            if (rollback)
                m_c->rollback();
            else
                caller.commit();
        }
        QCOMPARE(refused, taken ? QStringList{QString::number(taken)} : QStringList{});
        QCOMPARE(ds.changeCount(), rows - written);
        // After the caller's transaction has ended, whether by commit or by rollback, no written
        // row is left waiting.
        QCOMPARE(ds.uncommittedCount(), 0);
        QStringList expected, stored;
        // The taken row keeps its EXISTENTE text. Other rows are expected only without a rollback,
        // and only if nothing was taken, the row comes before the taken one, or no limit was set.
        // For 97 with limit 0, that is rows 1 to 96 plus 97=EXISTENTE.
        for (int h = 1; h <= rows; ++h)
            if (h == taken)
                expected << QStringLiteral("%1=EXISTENTE").arg(h);
            else if (!rollback && (!taken || h < taken || maxErrors < 0))
                expected << QStringLiteral("%1=%2").arg(h).arg(text(h));
        db::Query q(*m_c);
        for (q.open(QStringLiteral("SELECT HISTO, DISCRI FROM CONHIS ORDER BY HISTO")); !q.eof(); q.next())
            stored << q.text(QStringLiteral("HISTO")) + QLatin1Char('=') + q.text(QStringLiteral("DISCRI"));
        QCOMPARE(stored, expected);
        if (rollback) { // the log sends them again
            // After the rollback the log holds all 150 rows again, and one more apply writes them
            // all.
            QCOMPARE(ds.applyUpdates(-1), 0);
            QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), rows);
        }
    }

    // Appended journal lines, numbered by the server and not read back (as
    // the journal writer sends them): every type arrives as it was set.
    void largeBatchOfEveryType()
    {
        const int rows = 150;
        db::ClientDataSet ds(QStringLiteral("CDSCONDIA"));
        ds.connection = m_c.get();
        ds.commandText = QStringLiteral("SELECT * FROM CONDIA_TCE WHERE SEQUENCIA IS NULL");
        ds.tableName = QStringLiteral("CONDIA_TCE");
        // Keys given by the server are not read back after each insert.
        ds.refreshKeysOnInsert = false;
        ds.open();
        const QDateTime start(QDate(2008, 1, 1), QTime(0, 0));
        for (int i = 1; i <= rows; ++i) {
            ds.append();
            ds.fieldByName(QStringLiteral("SEQUENCIA")).setValue(0);
            ds.fieldByName(QStringLiteral("SEQ")).setValue(i);
            // The account is 1111101 plus four zero-padded digits; row 7 gives 11111010007.
            ds.fieldByName(QStringLiteral("BALCO")).setValue(QStringLiteral("1111101%1").arg(i, 4, 10, QLatin1Char('0')));
            // 3601-second steps make both the hour and the seconds vary: row 1 is 2008-01-01
            // 01:00:01.
            ds.fieldByName(QStringLiteral("DATAE")).setValue(start.addSecs(i * 3601));
            // Only odd rows get DEBIT, and rows divisible by 3 get no DISCRI, so both columns mix
            // null and set values.
            if (i % 2)
                ds.fieldByName(QStringLiteral("DEBIT")).setValue(i * 1.25);
            if (i % 3)
                ds.fieldByName(QStringLiteral("DISCRI")).setValue(QStringLiteral("PAGTO. D'ÁGUA Nº %1 – AÇÃO").arg(i));
            ds.fieldByName(QStringLiteral("IE")).setValue(i % 7);
            ds.fieldByName(QStringLiteral("GRUPO")).setValue(i / 4.0);
            ds.post();
        }
        QCOMPARE(ds.applyUpdates(-1), 0);
        QStringList expected, stored;
        for (int i = 1; i <= rows; ++i)
            expected << QStringLiteral("%1|1111101%2|%3|%4|%5|%6|%7")
                            .arg(i)
                            .arg(i, 4, 10, QLatin1Char('0'))
                            .arg(start.addSecs(i * 3601).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            .arg(i % 2 ? QString::number(i * 1.25) : QStringLiteral("null"))
                            .arg(i % 3 ? QStringLiteral("PAGTO. D'ÁGUA Nº %1 – AÇÃO").arg(i) : QStringLiteral("null"))
                            .arg(i % 7)
                            .arg(QString::number(std::round(i / 4.0 * 100) / 100));
        db::Query q(*m_c);
        for (q.open(QStringLiteral("SELECT SEQ, BALCO, DATAE, DEBIT, DISCRI, IE, GRUPO FROM CONDIA_TCE ORDER BY SEQ")); !q.eof(); q.next()) {
            auto orNull = [&](const char* c) {
                const QVariant v = q.field(QLatin1String(c));
                // Doubles go through QString::number on both sides, so 1.25 prints the same
                // whether it comes from the expected list or from the table.
                return v.isNull() ? QStringLiteral("null") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
            };
            stored << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                          .arg(q.field(QStringLiteral("SEQ")).toInt())
                          .arg(q.text(QStringLiteral("BALCO")))
                          .arg(q.field(QStringLiteral("DATAE")).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                          .arg(orNull("DEBIT"), orNull("DISCRI"))
                          .arg(q.field(QStringLiteral("IE")).toInt())
                          .arg(QString::number(q.field(QStringLiteral("GRUPO")).toDouble()));
        }
        QCOMPARE(stored, expected);
        // numbered by the server, one number each
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT COUNT(DISTINCT SEQUENCIA) FROM CONDIA_TCE WHERE SEQUENCIA > 0")).toInt(), rows);
    }

    void textThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // TITCO holds 200 characters, as fetchTypesAndIndex checks, so 300 is refused with both
        // counts in the message.
        QTest::newRow("300 characters in a 200-character title")
            << QString(300, QLatin1Char('A')) << QStringLiteral("O campo TITCO aceita no máximo 200 caracteres; o texto informado tem 300.");
        QTest::newRow("an emoji") << QStringLiteral("CAIXA 😀")
                                  << QStringLiteral("O caractere \"😀\" não pode ser gravado no campo TITCO: o banco de dados não o representa.");
        QTest::newRow("greater-or-equal sign") << QStringLiteral("SALDO ≥ 0")
                                               << QStringLiteral("O caractere \"≥\" não pode ser gravado no campo TITCO: o banco de dados não o representa.");
    }
    void textThatDoesNotFitIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto ds = chart();
        QVERIFY(ds->locate(QStringLiteral("BALCO"), QStringLiteral("11111010000")));
        ds->edit();
        try {
            ds->fieldByName(QStringLiteral("TITCO")).setValue(text);
            QFAIL("accepted");
        } catch (const db::DbError& e) {
            // The message must match word for word.
            QCOMPARE(e.text(), message);
        }
        ds->post();
        // The refused value never entered the field, so the post and apply leave the stored title
        // unchanged.
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '11111010000'")).toString(),
                 QStringLiteral("BANCO DO BRASIL"));
        // what the database's charset holds still goes in
        ds->edit();
        // Accents, the euro sign, curly quotes, an en dash and the ordinal sign are accepted and
        // stored unchanged.
        ds->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("AÇÃO € “ÀS” – 1º"));
        ds->post();
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(m_c->scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '11111010000'")).toString(),
                 QStringLiteral("AÇÃO € “ÀS” – 1º"));
    }

    // A second attachment of the same user ends the first's (as a server
    // shutdown or a broken network would) while it writes a batch.
    void droppedAttachmentEndsTheBatch()
    {
        auto ds = journal();
        for (int i = 1; i <= 5; ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("DEBIT")).setValue(double(i));
            ds->post();
        }
        // The number of this connection's own attachment, used below to end it from the other
        // connection.
        const int attachment = m_c->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
        auto other = m_dbs->year();
        int written = 0, reconciled = 0;
        ds->beforeUpdateRecord = [&](db::ClientDataSet&, db::UpdateKind) {
            // On the third row, the second connection deletes this attachment's row in
            // MON$ATTACHMENTS, which ends it while the batch is running.
            if (++written == 3)
                testing::exec(*other, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(attachment));
        };
        ds->onReconcileError = [&](db::ClientDataSet&, const QString&, db::UpdateKind) {
            ++reconciled;
            return db::ReconcileAction::Skip;
        };
        // A lost connection makes applyUpdates throw instead of calling the reconcile handler.
        try {
            ds->applyUpdates(-1);
            QFAIL("the batch went on");
        } catch (const db::DbError& e) {
            QVERIFY(e.connectionLost());
            QVERIFY2(e.text().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida: a conexão foi encerrada pelo servidor.")),
                     qPrintable(e.text()));
        }
        QCOMPARE(written, 3);
        QCOMPARE(reconciled, 0);
        QVERIFY(!m_c->isOpen());
        QVERIFY(!m_c->inTransaction());
        // The batch was not committed, so all five rows are still in the log and the other
        // connection sees an empty table.
        QCOMPARE(ds->changeCount(), 5);
        QCOMPARE(ds->uncommittedCount(), 0);
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), 0);
        // the next use connects again and sends every row
        ds->beforeUpdateRecord = nullptr;
        QCOMPARE(ds->applyUpdates(-1), 0);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt(), 5);
        // 1 + 2 + 3 + 4 + 5 = 15.
        QCOMPARE(other->scalar(QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE")).toDouble(), 15.0);
    }

    // Rows written in a transaction the screen began count as saved only when
    // it commits; one row refused on the way.
    void sharedTransactionEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shown");   // HISTO of the visible rows, in order
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("stored");
        // The grid shows the appended 2 beside the loaded 2, and after a commit only the refused 2
        // is still pending. After a rollback, 1 and 3 join it, making three pending. With
        // cancelUpdates in either order, the appended rows leave the grid and nothing is pending.
        QTest::newRow("commit") << "commit" << "1 2 2 3" << 1 << "1 2 3";
        QTest::newRow("rollback: written rows pending again") << "rollback" << "1 2 2 3" << 3 << "2";
        QTest::newRow("cancel, then roll back") << "cancel rollback" << "2" << 0 << "2";
        QTest::newRow("roll back, then cancel") << "rollback cancel" << "2" << 0 << "2";
    }
    void sharedTransactionEnd()
    {
        QFETCH(QString, end);
        QFETCH(QString, shown);
        QFETCH(int, pending);
        QFETCH(QString, stored);
        db::ClientDataSet ds(QStringLiteral("cdsconhis"));
        // The index is set before historiesOneTaken opens the dataset, and it still orders the
        // rows by HISTO.
        ds.setIndexFieldNames(QStringLiteral("HISTO"));
        historiesOneTaken(ds);
        ds.onReconcileError = [](db::ClientDataSet&, const QString&, db::UpdateKind) { return db::ReconcileAction::Skip; };
        {
            db::Transaction screen(*m_c);
            QCOMPARE(ds.applyUpdates(-1), 1); // HISTO 2 exists
            // Rows 1 and 3 are written but wait on the screen's transaction; only the refused 2
            // counts as a change.
            QCOMPARE(ds.uncommittedCount(), 2);
            QCOMPARE(ds.changeCount(), 1);
            // The steps run in the order written, so "cancel rollback" and "rollback cancel" test
            // both orders.
            for (const QString& step : end.split(QLatin1Char(' '))) {
                if (step == QLatin1String("commit"))
                    screen.commit();
                else if (step == QLatin1String("cancel"))
                    ds.cancelUpdates();
                else
                    m_c->rollback();
            }
        }
        QCOMPARE(ds.uncommittedCount(), 0);
        QCOMPARE(ds.changeCount(), pending);
        QStringList inGrid, inDb;
        for (ds.first(); !ds.eof(); ds.next())
            inGrid << ds.fieldByName(QStringLiteral("HISTO")).asString();
        db::Query q(*m_c);
        for (q.open(QStringLiteral("SELECT HISTO FROM CONHIS ORDER BY HISTO")); !q.eof(); q.next())
            inDb << q.text(QStringLiteral("HISTO"));
        QCOMPARE(inDb.join(QLatin1Char(' ')), stored);
        QCOMPARE(inGrid.join(QLatin1Char(' ')), shown);
        if (pending == 0)
            QCOMPARE(inGrid, inDb); // what the grid shows is what the database holds
    }

    void calculatedAndLookupFields()
    {
        auto plan = chart();
        // IE 36 on the COMBUSTIVEIS account, and IE 4 on an account missing from the chart, with a
        // credit of 1234.5.
        testing::exec(*m_c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, DEBIT) VALUES (0, '33390300100', 36, 0);"
                                           "INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, CREDI) VALUES (0, '99999999999', 4, 1234.5);"));
        db::ClientDataSet ds(QStringLiteral("cdscondia"));
        ds.connection = m_c.get();
        ds.commandText = QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE");
        db::FieldSpec lanc;
        lanc.name = QStringLiteral("LANCAMENTO");
        lanc.kind = db::FieldKind::Calculated;
        lanc.size = 50;
        ds.declareField(lanc);
        db::FieldSpec titco;
        titco.name = QStringLiteral("TITCO");
        titco.kind = db::FieldKind::Lookup;
        titco.keyFields = QStringLiteral("BALCO");
        titco.lookupDataSet = plan.get();
        titco.lookupKeyFields = QStringLiteral("BALCO");
        titco.lookupResultField = QStringLiteral("TITCO");
        ds.declareField(titco);
        db::FieldSpec credi;
        credi.name = QStringLiteral("CREDI");
        // The display format uses '.' for thousands and ',' for decimals, which turns 1234.5 into
        // "1.234,50".
        credi.displayFormat = QStringLiteral("#,##0.00;-#,##0.00");
        ds.declareField(credi);
        ds.onCalcFields = [](db::ClientDataSet& d) {
            if (d.fieldByName(QStringLiteral("IE")).asInteger() == 36)
                d.fieldByName(QStringLiteral("LANCAMENTO")).setValue(QStringLiteral("Lançamentos Finais"));
        };
        ds.open();
        // By IE, the IE 4 row comes first and the IE 36 row second.
        ds.setIndexFieldNames(QStringLiteral("IE"));
        ds.first();
        QCOMPARE(ds.fieldByName(QStringLiteral("LANCAMENTO")).asString(), QString());
        // The handler sets nothing for IE 4, and 99999999999 has no row in the chart, so both
        // derived fields stay empty.
        QVERIFY(ds.fieldByName(QStringLiteral("TITCO")).isNull());
        QCOMPARE(ds.fieldByName(QStringLiteral("CREDI")).displayText(), QStringLiteral("1.234,50"));
        ds.next();
        QCOMPARE(ds.fieldByName(QStringLiteral("LANCAMENTO")).asString(), QStringLiteral("Lançamentos Finais"));
        QCOMPARE(ds.fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("COMBUSTIVEIS"));
        // the grid model shows the same texts without moving the cursor
        db::DataSetModel model(&ds);
        model.setColumns({QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("LANCAMENTO"), QStringLiteral("CREDI")});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("1.234,50"));
        QCOMPARE(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("COMBUSTIVEIS"));
        QCOMPARE(model.data(model.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("Lançamentos Finais"));
        // Reading both rows through the model leaves the dataset on row 2.
        QCOMPARE(ds.recNo(), 2);
        // a changed chart title is seen at once
        plan->locate(QStringLiteral("BALCO"), QStringLiteral("33390300100"));
        plan->edit();
        plan->fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("GASOLINA"));
        plan->post();
        // The lookup reads the chart's current value, so the new title shows without reopening the
        // journal dataset.
        QCOMPARE(ds.fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("GASOLINA"));
    }

    // A calculated-field handler that throws while the grid reads another row
    // must not leave field reads pointing at that row.
    void failedGridReadKeepsTheCurrentRow_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("display text") << int(Qt::DisplayRole);
        QTest::newRow("edit value") << int(Qt::EditRole);
    }
    void failedGridReadKeepsTheCurrentRow()
    {
        QFETCH(int, role);
        db::ClientDataSet ds(QStringLiteral("cdsConpla"));
        ds.connection = m_c.get();
        ds.commandText = QStringLiteral("select CONPLA_TCE.* from CONPLA_TCE order by BALCO");
        ds.tableName = QStringLiteral("CONPLA_TCE");
        ds.updateMode = db::UpdateMode::WhereKeyOnly;
        db::FieldSpec calc;
        calc.name = QStringLiteral("ROTULO");
        calc.kind = db::FieldKind::Calculated;
        calc.size = 20;
        ds.declareField(calc);
        ds.onCalcFields = [](db::ClientDataSet& d) {
            if (d.fieldByName(QStringLiteral("BALCO")).asString() == QLatin1String("41112020000"))
                throw db::DbError(QStringLiteral("falha no campo calculado"));
            d.fieldByName(QStringLiteral("ROTULO")).setValue(d.fieldByName(QStringLiteral("GRUPO")).asString());
        };
        ds.open();
        // BALCO is marked as the key after open, so the post below finds its row by BALCO alone.
        ds.fieldByName(QStringLiteral("BALCO")).spec().inKey = true;
        ds.first();
        db::DataSetModel model(&ds);
        model.setColumns({QStringLiteral("BALCO"), QStringLiteral("ROTULO")});
        bool threw = false;
        try {
            // Ordered by BALCO, 41112020000 is the sixth row, which is model row 5 because model
            // rows count from 0. Its calculated field throws.
            model.data(model.index(5, 1), role);
        } catch (const db::DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        // After the throw, field reads are still on the first row.
        QCOMPARE(ds.fieldByName(QStringLiteral("BALCO")).asString(), QStringLiteral("11100000000"));
        ds.edit();
        ds.fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("DISPONIBILIDADES"));
        ds.post();
        QCOMPARE(ds.applyUpdates(0), 0);
        // The edit reached the first row only; the row whose handler threw keeps IPTU.
        QCOMPARE(m_c->scalar(QStringLiteral("select TITCO from CONPLA_TCE where BALCO = '11100000000'")).toString(),
                 QStringLiteral("DISPONIBILIDADES"));
        QCOMPARE(m_c->scalar(QStringLiteral("select TITCO from CONPLA_TCE where BALCO = '41112020000'")).toString(),
                 QStringLiteral("IPTU"));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TstClientDataSet)
#include "tst_platform_clientdataset.moc"
