// The year, events and audit databases hold every table and column the
// module reads or writes, keys are assigned by the server, and the module's
// other users may work on databases created by the owner.
#include "TestDatabases.h"

#include "data/EsquemaAnual.h"

#include <QtTest>

using testing::TestDatabases;

class TstSchema : public QObject {
    Q_OBJECT
private:
    // Returns the column names of a table or view by reading Firebird's RDB$RELATION_FIELDS
    // catalogue, with the name passed through db::quoted before it is spliced into the SQL. TRIM
    // is needed because catalogue names are blank-padded CHAR values, and without it
    // contains("HISTO") would never match. Unquoted identifiers are stored in upper case, so
    // callers pass upper-case names. An unknown table yields an empty list, and every expected
    // column then fails.
    static QStringList columnsOf(db::Connection& c, const QString& table)
    {
        QStringList cols;
        db::Query q(c);
        q.open(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = %1").arg(db::quoted(table)));
        // Walks the result set row by row and takes column 0 of each row as a string.
        for (; !q.eof(); q.next())
            cols << q.statement()->asString(0);
        return cols;
    }

private slots:
    // One row per table, named after the table. The columns string is split on single spaces, so
    // "LOGO MOSTRA" becomes {"LOGO", "MOSTRA"}. A doubled space would add an empty name that can
    // never match.
    void yearTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        auto row = [](const char* t, const char* cols) {
            QTest::newRow(t) << QString::fromLatin1(t) << QString::fromLatin1(cols).split(QLatin1Char(' '));
        };
        // The adjacent literals join into one string, so the trailing space after UG matters.
        // Without it the list would hold "UGFONGRUPO" instead of UG and FONGRUPO.
        row("CONDIA_TCE", "SEQUENCIA BALCO TITCO DATAE HISTO DEBIT CREDI SALDO IE DISCRI IMP SEQ TIPO VINGRUPO VINCODIGO GRUPO UG "
                          "FONGRUPO FONCODIGO NDOC PKEMP RECEIT NTRANSF EXTRA FICHA_REC FICHA_DES CONTA DESALD CODLO EVENTO");
        row("CONPLA_TCE", "BALCO GRUPO TITCO CREDIT DEBIT SALDO D_C");
        row("CONHIS", "HISTO DISCRI");
        row("CADCLI", "CLNT1 ENDERE CGC MEXER EST RODAPE");
        row("LOGO", "LOGO MOSTRA");
        row("FINAL", "TIPO VINGRUPO VINCODIGO EMPRESA DATA");
        row("ERDIARIO", "DESCR DE ATE");
        row("CONDIA", "SEQUENCIA SEQ BALCO TITCO DATAE HISTO DEBIT CREDI SALDO IE DISCRI IMP VINGRUPO VINCODIGO");
        row("CONPLA", "BALCO TITCO SALDO D_C");
        row("CONAUT", "GRUPO D_C CONDI BALCO DISCRI");
        row("DESORC", "FICHA EMPRESA CODLO CATEGORIA GRUPO MODALIDADE ELEMENTO DESDOBRO FONGRUPO FONCODIGO");
        row("RECORC", "FICHA EMPRESA CODRE FONCODIGO");
        row("DESALD", "VALOR IE");
        row("DESDIS", "FICHA EMPRESA CODLO BALCO BALCO_TCE EXTRA RESTOS DOTAC CATEGORIA GRUPO MODALIDADE ELEMENTO DESDOBRO FONGRUPO FONCODIGO VINGRUPO VINCODIGO");
        // The same applies to the space after DESDOBRO, which separates it from VINGRUPO on the
        // next line.
        row("DESPES", "PKEMP PKEMPA PKEMPR NEMPG FICHA TPEM DATAE VADEM DESCO CODIF SUBEM PRODU CATEGORIA GRUPO MODALIDADE ELEMENTO DESDOBRO "
                      "VINGRUPO VINCODIGO CODLO_ANT CATEC_ANT BALCO_TCE CFPRO_ANT FRG");
        row("DESFOR", "CODIF NOME INSMF");
        row("FRESPA", "PKEMP CODLO_ANT");
        row("ORDPAG", "ORDPG DTPAG COMP VALOR");
        row("RATEIO_PAGAMENTO", "ID ORDPG PKEMP CONTA");
        // Views are listed in the same catalogue as tables, so VIEWDESDIS and VIEWVAPAG are
        // checked the same way.
        row("VIEWDESDIS", "FICHA CODLO NUNIDADE");
        row("VIEWVAPAG", "FICHA DTPAG VAPAG");
        row("RECDIS", "FICHA EMPRESA CODRE BALCO BALCO_TCE EXTRA FONCODIGO VINGRUPO");
        row("RECEIT", "NLANC FICHA DTLAN VAREC CONTA HISTO");
        row("RECTAB", "CODRE NOMRE");
        row("DESCON", "CONTA BALCO BALCO_TCE RECUR BANCO EMPRESA VINGRUPO VINCODIGO FONCODIGO SALDOINICIAL CREDI DEBIT SALDO");
        row("BANCOS", "BANCO NOME");
        row("ORDCAI", "CONTA CREDI DEBIT");
        row("ORDCRE", "ORDCRE DTLAN");
        row("CADPAT", "CHAPA NATUR DISCR DATAE BALCO VATO3 NOTA CODLO DESDO CODIF QUAN1 REQUI ORIG DTPAG");
        row("MOVBEM", "BEM NATUR DATA TIPO INCORPA");
        row("TABEMPRESA", "EMPRESA NOME");
        row("TABEMPGRUPO", "GRUPO DESCRICAO");
        row("TABEMPREL", "EMPRESA GRUPO");
        row("TABUNIDADE", "CODLO PODER ORGAO UNIDADE NOME");
        row("TABPODER", "PODER NOME");
        row("TABORGAO", "PODER ORGAO NOME");
        row("TABFUNCAO", "FUNCAO NOME");
        row("TABSUBFUNCAO", "SUBFUNCAO NOME");
        row("TABPROGRAMA", "PROGRAMA NOME");
        row("TABPROJATIV", "PROJATIV NOME");
        row("TABACAO", "PROJATIV ACAO NOME");
        row("TABCATEGORIA", "CATEGORIA NOME");
        row("TABGRUPO", "GRUPO NOME");
        row("TABMODALIDADE", "MODALIDADE NOME");
        row("TABELEMENTO", "ELEMENTO NOME");
        row("TABCATEC", "CATEC CATEGORIA GRUPO MODALIDADE ELEMENTO DESDOBRO NOME");
        row("VINGRUPO", "VINGRUPO VINGRUPONOME");
        row("VINCODIGO", "VINGRUPO VINCODIGO VINCODIGONOME");
        row("PARAMEDU", "RD");
    }

    // Checks containment only, so columns a table has beyond the list are accepted. A failure
    // names the missing item as TABLE.COLUMN, for example CONDIA.AUTOMA.
    void yearTables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        TestDatabases dbs;
        auto c = dbs.year();
        const QStringList have = columnsOf(*c, table);
        for (const QString& col : columns)
            QVERIFY2(have.contains(col), qPrintable(table + QLatin1Char('.') + col));
    }

    // Checks the events database (tables EVENTO, GRUPO and SISTEMA) and the audit database.
    // columnsOf is queried again for every column name.
    void auxiliaryTables()
    {
        TestDatabases dbs;
        auto ev = dbs.events();
        for (const char* col : {"EVENTO", "NOME", "LANCAMENTO"})
            QVERIFY2(columnsOf(*ev, QStringLiteral("EVENTO")).contains(QLatin1String(col)), col);
        for (const char* col : {"GRUPO", "EVENTO", "SISTEMA", "DESDOBRAR", "D_C", "CONTA", "NOME", "SQL", "DATA"})
            QVERIFY2(columnsOf(*ev, QStringLiteral("GRUPO")).contains(QLatin1String(col)), col);
        QVERIFY(columnsOf(*ev, QStringLiteral("SISTEMA")).contains(QStringLiteral("SISTEMA")));
        auto au = dbs.audit();
        // Unlike the other checks, this one is an exact count: AUX_PLANOUNICO must have exactly 3
        // columns, no more and no fewer.
        QCOMPARE(columnsOf(*au, QStringLiteral("AUX_PLANOUNICO")).size(), 3);
    }

    // Three CONDIA_TCE rows get SEQUENCIA either as 0 or not at all. Expecting 3 distinct positive
    // values proves the database replaces both the 0 and the missing value, and gives each row its
    // own number.
    void sequenciaAssignedOnInsert()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        testing::exec(*c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DEBIT) VALUES (0, '11111010000', 1);"
                                         "INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, CREDI) VALUES (0, '21210010000', 1);"
                                         "INSERT INTO CONDIA_TCE (BALCO, CREDI) VALUES ('21210010000', 2);"
                                         "INSERT INTO CONDIA (SEQUENCIA, BALCO) VALUES (0, '163101');"));
        // testing::number returns a double, hence the 3.0 and 1.0.
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(DISTINCT SEQUENCIA) FROM CONDIA_TCE WHERE SEQUENCIA > 0")), 3.0);
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE SEQUENCIA > 0")), 1.0);
    }

    // Builds a valid chain first: a bank in BANCOS, an account '11111010000' in CONPLA_TCE, and a
    // DESCON row that points at both. The update then points BALCO_TCE at an account that does not
    // exist. It must be refused with an error text mentioning FOREIGN KEY; if it is accepted, the
    // test fails.
    void bankLinksAreForeignKeys()
    {
        TestDatabases dbs;
        auto c = dbs.year();
        testing::exec(*c, QStringLiteral("INSERT INTO BANCOS VALUES ('001', 'BANCO');"
                                         "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO');"
                                         "INSERT INTO DESCON (CONTA, BALCO, BANCO, BALCO_TCE) VALUES ('1', '211201', '001', '11111010000');"));
        try {
            testing::exec(*c, QStringLiteral("UPDATE DESCON SET BALCO_TCE = '99999999999'"));
            QFAIL("link to a missing account accepted");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("FOREIGN KEY")), qPrintable(e.text()));
        }
    }

    // The module's rights live in the role DIARIO, given to the configured
    // users. The embedded engine checks no password (whoever may open the file
    // may claim any name: the file's permissions guard it), so what is checked
    // here is the SQL rights of a name; tst_servidor checks the same with
    // accounts a server authenticates.
    void rightsThroughTheRole_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        // Only this row connects with the role named, so it is the only row expected to succeed.
        QTest::newRow("second configured user, naming the role") << data::auxiliaryCredential().user << "DIARIO" << true;
        QTest::newRow("configured user without naming the role") << data::auxiliaryCredential().user << "" << false;
        QTest::newRow("a user never given the role") << "OUTRO_USUARIO" << "DIARIO" << false;
    }
    void rightsThroughTheRole()
    {
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        // The database owner would be allowed regardless of role. The check keeps every row about
        // a non-owner name.
        QVERIFY(user.compare(data::yearCredential().user, Qt::CaseInsensitive) != 0); // not the owner
        TestDatabases dbs;
        db::Connection c;
        c.database = dbs.yearPath();
        c.user = user;
        c.password = QStringLiteral("x");
        c.role = role;
        // Two inserts, a call to the selectable procedure BALANCETE_TCE and a plain select.
        // Together they cover writing, running a procedure and reading.
        const QString work[] = {
            QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, DEBIT) VALUES (0, 1)"),
            QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'TESTE')"),
            QStringLiteral("SELECT COUNT(*) FROM BALANCETE_TCE('01.01.2008', '31.12.2008')"),
            QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE"),
        };
        for (const QString& sql : work) {
            try {
                // Each statement gets its own transaction, so a refused statement does not stop
                // the ones after it from being tried.
                db::Transaction t(c);
                c.scalar(sql);
                t.commit();
                // Reaching this line means the statement ran, which is only acceptable in the
                // allowed row. In the refused rows the error must also say "no permission", so a
                // failure for any other reason does not count as a refusal.
                QVERIFY2(allowed, qPrintable(sql));
            } catch (const db::DbError& e) {
                QVERIFY2(!allowed, qPrintable(e.text()));
                QVERIFY2(e.text().contains(QLatin1String("no permission")), qPrintable(e.text()));
            }
        }
        c.close();
        // Of the four statements, only the first writes to CONDIA_TCE. The owner therefore sees 1
        // row when the rights held, and 0 when every statement was refused.
        QCOMPARE(testing::number(*dbs.year(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), allowed ? 1.0 : 0.0);
        // No rights may be granted to PUBLIC on any relation other than system ones (names
        // starting RDB$, MON$ or SEC$). This shows the allowed row got its rights only through the
        // role.
        QCOMPARE(testing::number(*dbs.year(), QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'PUBLIC' "
                                                                  "AND RDB$RELATION_NAME NOT SIMILAR TO '(RDB|MON|SEC)$%' ESCAPE '#'")), 0.0);
    }

    // The run-time schema steps as a user who did not create the database;
    // the owner reaches what they made afterwards.
    void schemaStepsAsAnotherUser_data()
    {
        // step indexes the steps array in the test: 0 adds the CONDIA.AUTOMA column, 1 adds
        // MOVBEM.INCORPA, 2 handles the FINAL table.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("before"); // run by the owner
        QTest::addColumn<QString>("after");  // run by the owner, then by the other user
        QTest::newRow("start-up: CONDIA.AUTOMA added") << 0 << "" << "SELECT COUNT(AUTOMA) FROM CONDIA";
        QTest::newRow("MOVBEM.INCORPA added") << 1 << "ALTER TABLE MOVBEM DROP INCORPA" << "SELECT COUNT(INCORPA) FROM MOVBEM";
        QTest::newRow("FINAL missing: created") << 2 << "DROP TABLE FINAL" << "SELECT COUNT(TIPO) FROM FINAL";
        // FINAL is recreated with only a DATA column and one row. Step 2 must then rebuild it so
        // that the TIPO column exists.
        QTest::newRow("FINAL of an older layout: rebuilt")
            << 2 << "DROP TABLE FINAL;CREATE TABLE FINAL (DATA CHAR(10));INSERT INTO FINAL VALUES ('31/12/2007')"
            << "SELECT COUNT(TIPO) FROM FINAL";
    }

    // The owner first prepares the older state and closes. The other user then runs the step
    // twice. Finally the 'after' query must work for both the owner and the other user.
    void schemaStepsAsAnotherUser()
    {
        QFETCH(int, step);
        QFETCH(QString, before);
        QFETCH(QString, after);
        using Step = bool (*)(db::Connection&);
        // The order must match the step numbers used in the data rows.
        const Step steps[] = {data::garanteColunaAutoma, data::garanteColunaIncorpa, data::garanteTabelaFinal};
        TestDatabases dbs;
        auto owner = dbs.year();
        if (!before.isEmpty())
            testing::exec(*owner, before);
        owner->close();
        auto otherUser = testing::connect(dbs.yearPath(), data::auxiliaryCredential());
        db::Connection& other = *otherUser;
        QVERIFY(steps[step](other));
        // The first call returns true because it changed the schema. The second returns false
        // because there is nothing left to do.
        QVERIFY(!steps[step](other)); // once in place, left alone
        other.close();
        owner = dbs.year();
        // COUNT over the new column is 0 here. What matters is that the query compiles at all: if
        // the column were missing or unreadable for that user, an error would be raised instead.
        QCOMPARE(testing::number(*owner, after), 0.0);
        QCOMPARE(testing::number(other, after), 0.0);
    }
};

// Builds a main() on QCoreApplication. The .moc include is required because a Q_OBJECT class is
// declared inside this .cpp file.
QTEST_GUILESS_MAIN(TstSchema)
#include "tst_data_schema.moc"
