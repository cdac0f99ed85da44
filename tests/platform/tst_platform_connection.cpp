// The Firebird access layer: typed parameters and values, text blobs,
// transactions (writes only inside one), server messages, scripts.
#include "TestDatabases.h"

#include <QtTest>

using testing::TestDatabases;

class TstConnection : public QObject {
    Q_OBJECT
private slots:
    // Inserts one row through named parameters of each type, commits, and reads it back. Names
    // match regardless of case: "balco" binds :BALCO and reads column BALCO. The read expects
    // SEQUENCIA above zero although 0 was inserted, and CREDI, never set, to come back null.
    void typedRoundTrip()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        db::Transaction t(*c);
        db::Statement ins(*c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DEBIT, IE, DISCRI, GRUPO) "
                                             "VALUES (0, :BALCO, :DATAE, :DEBIT, :IE, :DISCRI, :GRUPO)"));
        // Six placeholders are counted; the literal 0 for SEQUENCIA is not a parameter.
        QCOMPARE(ins.paramCount(), 6);
        ins.setValue(QStringLiteral("balco"), QStringLiteral("11111010000"));
        // February 29 with seconds checks that both date and time survive the round trip
        // unchanged.
        ins.setValue(QStringLiteral("DATAE"), QDateTime(QDate(2008, 2, 29), QTime(13, 45, 10)));
        ins.setValue(QStringLiteral("DEBIT"), 1234.5);
        ins.setValue(QStringLiteral("IE"), 36);
        // Accented text with an apostrophe checks character conversion, and that bound values need
        // no quoting of their own.
        ins.setValue(QStringLiteral("DISCRI"), QStringLiteral("Lançamento d'água ção"));
        ins.setValue(QStringLiteral("GRUPO"), 12.25);
        ins.execute();
        // Writes run only inside a transaction, so it is committed before the Query below reads
        // outside one.
        t.commit();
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

    // A value of 70,002 characters, the last two accented, is written through positional
    // parameters and must come back whole. The parameter indexes start at 0.
    void textBlobs()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        const QString big = QString(70000, QLatin1Char('x')) + QStringLiteral("ão");
        {
            db::Transaction t(*c);
            db::Statement ins(*c, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (?, ?)"));
            ins.setInt(0, 1);
            ins.setString(1, big);
            ins.execute();
            t.commit();
        }
        // scalar reads here with no transaction open, which reads are allowed to do.
        QCOMPARE(c->scalar(QStringLiteral("SELECT DISCRI FROM CONHIS")).toString(), big);
    }

    // A rolled-back insert leaves no rows, while a committed one is visible to a second connection
    // on the same database.
    void transactions()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        QVERIFY(!c->inTransaction());
        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
        c->rollback();
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 0);
        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
        c->commit();
        // A separate connection shows the row is committed on the server, not only visible inside
        // c's own transaction state.
        auto other = dbs.year();
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 1);
    }

    // Nothing is committed behind the caller's back: outside a transaction a
    // write is refused before it runs, whichever way it is sent; a read still
    // reads. Inside one the same write runs and commits with it.
    void writesOnlyInsideATransaction_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("check"); // what the write changes, read on a fresh connection
        const struct {
            const char* name;
            const char* sql;
            const char* check;
        } writes[] = {
            {"insert", "INSERT INTO CONHIS (HISTO, DISCRI) VALUES (2, 'B')", "SELECT COUNT(*) FROM CONHIS"},
            {"update", "UPDATE CONHIS SET DISCRI = 'Y' WHERE HISTO = 9", "SELECT COUNT(*) FROM CONHIS WHERE DISCRI = 'Y'"},
            {"delete", "DELETE FROM CONHIS", "SELECT COUNT(*) FROM CONHIS"},
            {"create table", "CREATE TABLE T_NOVA (X INTEGER)", "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_NOVA'"},
            {"execute procedure", "EXECUTE PROCEDURE P_GRAVA", "SELECT COUNT(*) FROM CONHIS"},
            {"execute block", "EXECUTE BLOCK AS BEGIN INSERT INTO CONHIS (HISTO, DISCRI) VALUES (5, 'DE UM BLOCO DE COMANDOS'); END",
             "SELECT COUNT(*) FROM CONHIS"},
            {"set generator", "SET GENERATOR GEN_CONDIA TO 500", "SELECT GEN_ID(GEN_CONDIA, 0) FROM RDB$DATABASE"},
        };
        // Each write is paired with both paths, giving fourteen rows with tags like "insert,
        // Statement". The test reads the path back from that tag.
        for (const auto& w : writes)
            for (const char* via : {"Connection::execute", "Statement"})
                QTest::addRow("%s, %s", w.name, via) << QString::fromLatin1(w.sql) << QString::fromLatin1(w.check);
    }

    void writesOnlyInsideATransaction()
    {
        QFETCH(QString, sql);
        QFETCH(QString, check);
        // The path comes from the tag suffix set in the data function. Renaming "Statement" there
        // would send every row through Connection::execute.
        const bool viaStatement = QByteArray(QTest::currentDataTag()).endsWith("Statement");
        TestDatabases dbs;
        auto c = dbs.year();
        // Seeds row 9, which the update targets and the read below finds, and creates P_GRAVA for
        // the procedure row. SET TERM lets the procedure body keep its inner semicolon.
        testing::exec(*c, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (9, 'X');"
                                         "SET TERM ^ ;"
                                         "CREATE PROCEDURE P_GRAVA AS BEGIN INSERT INTO CONHIS (HISTO, DISCRI) VALUES (7, 'P'); END^"
                                         "SET TERM ; ^"));
        // Each check opens a fresh connection, so it sees only what has been committed.
        const auto stored = [&] { return dbs.year()->scalar(check).toLongLong(); };
        const auto write = [&] {
            if (!viaStatement)
                return c->execute(sql);
            db::Statement s(*c, sql);
            s.execute();
        };
        // The baseline is taken after seeding. For example, the insert check starts at 1 because
        // of row 9 and must reach 2 after the commit, while the delete check goes from 1 to 0.
        const qint64 before = stored();

        try {
            write();
            QFAIL("a write ran outside a transaction");
        } catch (const db::DbError& e) {
            // The message ends with at most the first 80 characters of the statement. The
            // execute-block row is longer than that, so only its first 80 characters appear;
            // shorter rows appear whole.
            QCOMPARE(e.text(), QStringLiteral("Comando de gravação fora de uma transação: nada foi executado.\n") + sql.left(80));
        }
        // A refused write must not leave a transaction open behind it.
        QVERIFY(!c->inTransaction());
        QCOMPARE(stored(), before);
        // reads need no transaction, through every path
        QCOMPARE(c->scalar(check).toLongLong(), before);
        db::Query q(*c);
        q.open(QStringLiteral("SELECT HISTO, DISCRI FROM CONHIS WHERE HISTO = 9"));
        QCOMPARE(q.text(QStringLiteral("DISCRI")), QStringLiteral("X"));
        q.close();
        // Once the Query is closed, no read transaction may remain open on c.
        QVERIFY(!c->inTransaction());

        {
            db::Transaction t(*c);
            write();
            t.commit();
        }
        // The same write, committed inside a guard, must change what a fresh connection sees.
        QVERIFY(stored() != before);
    }

    // A select that writes on its way passes for a read: the transaction a
    // read outside a transaction runs in is read-only and never committed.
    void selectThatWritesOutsideATransaction()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        db::Statement s(*c, QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN "
                                           "INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A'); N = 1; SUSPEND; END"));
        // The block returns rows through SUSPEND and is classed as a select, so it takes the read
        // path despite its INSERT.
        QVERIFY(s.isSelect());
        try {
            s.execute();
            // The server error may surface at execute or during fetch, so both calls sit inside
            // the try.
            while (s.fetch()) {
            }
            QFAIL("a select wrote outside a transaction");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("read-only transaction")), qPrintable(e.text()));
        }
        // Closing after the error ends the statement before the count is checked.
        s.close();
        // Zero rows on a fresh connection confirms the insert was never committed.
        QCOMPARE(dbs.year()->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 0);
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
            // The read guard keeps one snapshot. The row that the other connection commits inside
            // this scope stays unseen until the guard ends.
            db::Transaction leitura(*c, db::Modo::Leitura);
            QCOMPARE(count(*c), 0);
            testing::exec(*other, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
            QCOMPARE(count(*c), 0); // a read-committed read would see 1 here
            // Inside a read guard, both a direct write and opening a write guard throw.
            QVERIFY_THROWS_EXCEPTION(db::DbError, c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (2, 'B')")));
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::Transaction escrita(*c));
        }
        QVERIFY(!c->inTransaction());
        // With the read guard gone, c sees the other connection's committed row: count 1.
        QCOMPARE(count(*c), 1);

        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (3, 'C')"));
        // propria refuses to start while c already holds a transaction, and that refusal leaves
        // the caller's transaction open.
        try {
            auto propria = db::Transaction::propria(*c);
            QFAIL("a unit of work ran inside a transaction it did not begin");
        } catch (const db::DbError& e) {
            QVERIFY(e.text().contains(QStringLiteral("não pode ser executada dentro de outra transação")));
        }
        QVERIFY(c->inTransaction()); // the caller's transaction is left as it was
        c->commit();
        // Rows 1 and 3 are now committed, so the count is 2.
        QCOMPARE(count(*other), 2);
        {
            // With no transaction open, propria begins its own. Leaving the scope without commit
            // discards row 4, so the count stays at 2.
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
        // An exception thrown while an owning guard is alive rolls back its work when the stack
        // unwinds.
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
                // A guard created while another holds the transaction joins it. Its commit and its
                // destruction leave the outcome to the outer guard.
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
        // Only the row committed by the outer guard survives, giving count 1.
        QCOMPARE(count(), 1);
    }

    void serverMessageIsTheErrorText()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        // Row 1 is stored first, so the second insert with HISTO 1 fails on the key and the
        // server's text reaches DbError.
        testing::exec(*c, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'A')"));
        try {
            db::Transaction t(*c);
            c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'B')"));
            QFAIL("duplicate key accepted");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("PRIMARY or UNIQUE KEY")), qPrintable(e.text()));
        }
        // The guard rolled back while the exception unwound, so no transaction remains.
        QVERIFY(!c->inTransaction());
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "ABC";
        QTest::newRow("apostrophe") << "D'AGUA";
        // A value shaped like an injection must be stored as one literal string.
        QTest::newRow("injection") << "x' OR '1'='1";
        QTest::newRow("empty") << "";
    }

    void quoting()
    {
        QFETCH(QString, text);
        TestDatabases dbs;
        auto c = dbs.year();
        db::Transaction t(*c);
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, %1)").arg(db::quoted(text)));
        c->execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (2, 'outro')"));
        t.commit();
        // The expected count is 1, not 2. If the text escaped its quotes, "x' OR '1'='1" would
        // also match the 'outro' row.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS WHERE DISCRI = %1").arg(db::quoted(text))).toInt(), 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT DISCRI FROM CONHIS WHERE HISTO = 1")).toString(), text);
    }

    void scriptSplitting()
    {
        // The splitter drops the comment line and its semicolon, and keeps the ';' inside the
        // quoted default. It follows SET TERM so the procedure's inner semicolon stays, drops the
        // SET TERM lines, and strips terminators, leaving three statements.
        const QStringList parts = db::splitScript(QStringLiteral(
            "-- comment; with a semicolon\nCREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
            "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nCOMMIT;"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
        QCOMPARE(parts[1], QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
        QCOMPARE(parts[2], QStringLiteral("COMMIT"));
    }
};

// Builds main on QCoreApplication, because no GUI is needed.
QTEST_GUILESS_MAIN(TstConnection)
#include "tst_platform_connection.moc"
