// Server mode: the same program on a Firebird server started on loopback
// (Kvir.ini with Servidor set), as the module's configured users.
#include "TestDatabases.h"

#include "data/Configuracao.h"
#include "data/Credentials.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
const char* kServer = "/usr/sbin/firebird";
const char* kSecurity = "/var/lib/firebird/3.0/system/security3.fdb";

// Connects to a database that does not exist on localhost. Only the network failure message counts
// as "no server"; any other error or a success means something answered.
bool serverAnswers()
{
    try {
        db::Connection c;
        c.database = QStringLiteral("localhost:employee_nao_existe");
        c.user = QStringLiteral("SYSDBA");
        c.open();
    } catch (const db::DbError& e) {
        // a refused connection means nobody listens; anything else came from a server
        return !e.text().contains(QLatin1String("Unable to complete network request"), Qt::CaseInsensitive);
    }
    return true;
}
} // namespace

class TstServidor : public QObject {
    Q_OBJECT
    QProcess m_server;

private slots:
    // Skips without a Firebird installation. If a server already answers, the users are not
    // created and no server is started. Otherwise it creates the users, starts the server and
    // polls for up to 10 s until it answers.
    void initTestCase()
    {
        if (!QFile::exists(QString::fromLatin1(kServer)) || !QFile::exists(QString::fromLatin1(kSecurity)))
            QSKIP("Firebird server not installed");
        if (serverAnswers())
            return; // a server already runs: the module's users must be known to it
        // the module's users, in the server's security database; written by isql in its own
        // process, since an engine in this one would keep the file from the server
        QString script;
        // The year, auxiliary and probe users. CREATE OR ALTER lets a repeated run reset their
        // passwords, which db::quoted writes as SQL literals.
        for (const data::Credential& c : {data::yearCredential(), data::auxiliaryCredential(), data::probeCredential()})
            script += QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2 USING PLUGIN Srp;\n").arg(c.user, db::quoted(c.password));
        script += QStringLiteral("COMMIT;\n");
        QProcess isql;
        // isql reads the script from standard input. Closing the write channel ends that input,
        // which lets it commit and exit.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QString::fromLatin1(kSecurity)});
        QVERIFY(isql.waitForStarted());
        isql.write(script.toUtf8());
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(30000));
        QCOMPARE(isql.exitCode(), 0);
        m_server.start(QString::fromLatin1(kServer), {});
        QVERIFY(m_server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(serverAnswers(), 10000);
    }

    void cleanupTestCase()
    {
        // Only a server this test started is stopped: terminate first, then kill if it has not
        // ended after 5 s.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

    // Kvir.ini in server mode over the fixture's databases, found through DIARIO_DIR;
    // the server's view and this workstation's are the same directory here
    static QString serverInstallation(const testing::TestDatabases& dbs, const QTemporaryDir& conf)
    {
        const QString base = testing::layOutInstallation(dbs, conf.path(), QByteArray());
        QFile ini(conf.filePath(QStringLiteral("Kvir.ini")));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("Kvir.ini");
        // A CRLF ini with one [KVIR] section, naming localhost as the server and the laid-out base
        // as both the database path and the server directory.
        ini.write(("[KVIR]\r\nAno=2008\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\nDiretorio_Servidor=" + base + "\r\n").toUtf8());
        // The program finds Kvir.ini through DIARIO_DIR. Each caller unsets it when done.
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        return base;
    }

    void dataModuleOverTheServer()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = serverInstallation(dbs, conf);
        // System "B" resolves to the base's year directory behind "localhost:".
        QCOMPARE(data::CaminhoSistema(QStringLiteral("B")), QStringLiteral("localhost:") + base + QStringLiteral("ARQ2008/"));
        {
            ui::MessageRecorder rec;
            data::Tdm dm;
            QCOMPARE(dm.Conexao.database, QStringLiteral("localhost:") + base + QStringLiteral("ARQ2008/KVIR2008.FDB"));
            dm.Conexao.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('SERVIDOR', '2008')"));
            dm.cdscondia.open();
            dm.cdscondia.append();
            dm.cdscondia.fieldByName(QStringLiteral("DEBIT")).setValue(10.0);
            // A journal record with only DEBIT set must be applied with no errors and come back
            // with a positive SEQUENCIA.
            dm.cdscondia.post();
            QCOMPARE(dm.cdscondia.applyUpdates(-1), 0);
            QVERIFY(dm.cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).asFloat() > 0);
            // The events connection must see four SISTEMA rows, the balance procedure must run and
            // return no rows, and no message box may have appeared.
            QCOMPARE(dm.Conexao_TABELA_EVENTOS.scalar(QStringLiteral("SELECT COUNT(*) FROM SISTEMA")).toInt(), 4);
            QCOMPARE(dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCETE_TCE('01.01.2008', '31.12.2008')")).toInt(), 0);
            QVERIFY(rec.boxes.isEmpty());
        }
        qunsetenv("DIARIO_DIR");
    }

    void startUpReportsARefusedConnection()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        serverInstallation(dbs, conf);
        qputenv("DIARIO_SENHA", "senha_errada"); // the probe's user still gets in
        ui::MessageRecorder rec;
        // With the wrong password the data module's constructor throws DbError. The variables are
        // unset before the following checks, so a failing check still leaves the environment
        // clear.
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::Tdm());
        qunsetenv("DIARIO_SENHA");
        qunsetenv("DIARIO_DIR");
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes.first().title, QStringLiteral("Erro na Base de Dados"));
        QVERIFY2(rec.boxes.first().text.contains(QLatin1String("password"), Qt::CaseInsensitive), qPrintable(rec.boxes.first().text));
    }

    // the run-time schema steps as a user other than the database's owner
    void schemaStepsAsAnotherUser()
    {
        testing::TestDatabases dbs;
        {
            auto owner = dbs.year();
            testing::exec(*owner, QStringLiteral("DROP TABLE FINAL;CREATE TABLE FINAL (DATA CHAR(10));ALTER TABLE MOVBEM DROP INCORPA;"));
        }
        const data::Credential other = data::auxiliaryCredential();
        QVERIFY(other.user.compare(data::yearCredential().user, Qt::CaseInsensitive) != 0);
        auto c = testing::connect(QStringLiteral("localhost:") + dbs.yearPath(), other);
        // Each schema step must succeed for a user other than the owner. The owner's inserts and
        // updates below then prove that TIPO, AUTOMA and INCORPA exist.
        QVERIFY(data::garanteColunaAutoma(*c));
        QVERIFY(data::garanteTabelaFinal(*c));
        QVERIFY(data::garanteColunaIncorpa(*c));
        c->close();
        auto owner = testing::connect(QStringLiteral("localhost:") + dbs.yearPath(), data::yearCredential());
        testing::exec(*owner, QStringLiteral("INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');UPDATE CONDIA SET AUTOMA = 1;UPDATE MOVBEM SET INCORPA = 'D';"));
        QCOMPARE(testing::number(*owner, QStringLiteral("SELECT COUNT(TIPO) FROM FINAL")), 1.0);
    }
};

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
