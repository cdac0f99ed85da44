// The Firebird access layer: typed parameters and values, text blobs,
// transactions with and without an explicit one, server messages, scripts.
#include "TestDatabases.h"

#include <QtTest>

using testing::TestDatabases;

class TstConnection : public QObject {
    Q_OBJECT
private slots:
    void typedRoundTrip()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        db::Statement ins(*c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DEBIT, IE, DISCRI, GRUPO) "
                                             "VALUES (0, :BALCO, :DATAE, :DEBIT, :IE, :DISCRI, :GRUPO)"));
        QCOMPARE(ins.paramCount(), 6);
        ins.setValue(QStringLiteral("balco"), QStringLiteral("11111010000"));
        ins.setValue(QStringLiteral("DATAE"), QDateTime(QDate(2008, 2, 29), QTime(13, 45, 10)));
        ins.setValue(QStringLiteral("DEBIT"), 1234.5);
        ins.setValue(QStringLiteral("IE"), 36);
        ins.setValue(QStringLiteral("DISCRI"), QStringLiteral("Lançamento d'água ção"));
        ins.setValue(QStringLiteral("GRUPO"), 12.25);
        ins.execute();
        db::Query q(*c);
        q.open(QStringLiteral("SELECT * FROM CONDIA_TCE"));
        QVERIFY(!q.eof());
        QCOMPARE(q.text(QStringLiteral("balco")), QStringLiteral("11111010000"));
        QCOMPARE(q.field(QStringLiteral("DATAE")).toDateTime(), QDateTime(QDate(2008, 2, 29), QTime(13, 45, 10)));
        QCOMPARE(q.field(QStringLiteral("DEBIT")).toDouble(), 1234.5);
        QCOMPARE(q.field(QStringLiteral("IE")).toInt(), 36);
        QCOMPARE(q.text(QStringLiteral("DISCRI")), QStringLiteral("Lançamento d'água ção"));
        QCOMPARE(q.field(QStringLiteral("GRUPO")).toDouble(), 12.25);
        QVERIFY(q.field(QStringLiteral("CREDI")).isNull());
        QVERIFY(q.field(QStringLiteral("SEQUENCIA")).toDouble() > 0);
    }

    void textBlobs()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        const QString big = QString(70000, QLatin1Char('x')) + QStringLiteral("ão");
        db::Statement ins(*c, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (?, ?)"));
        ins.setInt(0, 1);
        ins.setString(1, big);
        ins.execute();
        QCOMPARE(c->scalar(QStringLiteral("SELECT DISCRI FROM CONHIS")).toString(), big);
    }

    void transactions()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        QVERIFY(!c->inTransaction());
        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
        c->rollback();
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 0);
        // without an explicit transaction each statement commits by itself
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
        auto other = dbs.year();
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 1);
    }

    // A read guard sees one picture of the data however long it reads and
    // writes nothing; a unit of work refuses to run inside another's transaction.
    void transactionModes()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        auto other = dbs.year();
        auto count = [&](db::Connection& k) { return k.scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(); };
        {
            db::Transaction leitura(*c, db::Modo::Leitura);
            QCOMPARE(count(*c), 0);
            other->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
            QCOMPARE(count(*c), 0); // a read-committed read would see 1 here
            QVERIFY_THROWS_EXCEPTION(db::DbError, c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (2, 'B')")));
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::Transaction escrita(*c));
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(*c), 1);

        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (3, 'C')"));
        try {
            auto propria = db::Transaction::propria(*c);
            QFAIL("a unit of work ran inside a transaction it did not begin");
        } catch (const db::DbError& e) {
            QVERIFY(e.text().contains(QStringLiteral("não pode ser executada dentro de outra transação")));
        }
        QVERIFY(c->inTransaction()); // the caller's transaction is left as it was
        c->commit();
        QCOMPARE(count(*other), 2);
        {
            auto propria = db::Transaction::propria(*c);
            QVERIFY(!propria.joined());
            c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (4, 'D')"));
        } // not committed: rolled back
        QCOMPARE(count(*other), 2);
    }

    void transactionGuard()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        auto count = [&] { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(); };
        try {
            db::Transaction tr(*c);
            QVERIFY(!tr.joined());
            c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
            throw db::DbError(QStringLiteral("falha"));
        } catch (const db::DbError&) {
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(), 0);
        {
            db::Transaction outer(*c);
            {
                db::Transaction inner(*c);
                QVERIFY(inner.joined());
                c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
                inner.commit(); // the outer guard decides
                QVERIFY(c->inTransaction());
            }
            QVERIFY(c->inTransaction()); // a joined guard does not roll back either
            outer.commit();
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(count(), 1);
    }

    void serverMessageIsTheErrorText()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
        try {
            c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'B')"));
            QFAIL("duplicate key accepted");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("PRIMARY or UNIQUE KEY")), qPrintable(e.text()));
        }
        QVERIFY(!c->inTransaction());
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "ABC";
        QTest::newRow("apostrophe") << "D'AGUA";
        QTest::newRow("injection") << "x' OR '1'='1";
        QTest::newRow("empty") << "";
    }

    void quoting()
    {
        QFETCH(QString, text);
        TestDatabases dbs;
        auto c = dbs.year();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, %1)").arg(db::quoted(text)));
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (2, 'outro')"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS WHERE DISCRI = %1").arg(db::quoted(text))).toInt(), 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT DISCRI FROM CONHIS WHERE HISTO = 1")).toString(), text);
    }

    void scriptSplitting()
    {
        const QStringList parts = db::splitScript(QStringLiteral(
            "-- comment; with a semicolon\nCREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
            "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nCOMMIT;"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
        QCOMPARE(parts[1], QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
        QCOMPARE(parts[2], QStringLiteral("COMMIT"));
    }
};

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_platform_connection.moc"
