// Server mode: the same program on a Firebird server started on loopback
// (Kvir.ini with Servidor set), as the module's configured users.
#include "TestDatabases.h"

#include "data/Configuracao.h"
#include "data/Credentials.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
const char* kServer = "/usr/sbin/firebird";
const char* kSecurity = "/var/lib/firebird/3.0/system/security3.fdb";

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
    void initTestCase()
    {
        if (!QFile::exists(QString::fromLatin1(kServer)) || !QFile::exists(QString::fromLatin1(kSecurity)))
            QSKIP("Firebird server not installed");
        if (serverAnswers())
            return; // a server already runs: the module's users must be known to it
        // the module's users, in the server's security database; written by isql in its own
        // process, since an engine in this one would keep the file from the server
        QString script;
        for (const data::Credential& c : {data::yearCredential(), data::auxiliaryCredential(), data::probeCredential()})
            script += QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2 USING PLUGIN Srp;\n").arg(c.user, db::quoted(c.password));
        script += QStringLiteral("COMMIT;\n");
        QProcess isql;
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
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

    void dataModuleOverTheServer()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = testing::layOutInstallation(dbs, conf.path(), QByteArray());
        // the server's view and this workstation's are the same directory here
        QFile ini(conf.filePath(QStringLiteral("Kvir.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[KVIR]\r\nAno=2008\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\nDiretorio_Servidor=" + base + "\r\n").toUtf8());
        ini.close();
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        QCOMPARE(data::CaminhoSistema(QStringLiteral("B")), QStringLiteral("localhost:") + base + QStringLiteral("ARQ2008/"));
        {
            ui::MessageRecorder rec;
            data::Tdm dm;
            QCOMPARE(dm.Conexao.database, QStringLiteral("localhost:") + base + QStringLiteral("ARQ2008/KVIR2008.FDB"));
            dm.Conexao.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('SERVIDOR', '2008')"));
            dm.cdscondia.open();
            dm.cdscondia.append();
            dm.cdscondia.fieldByName(QStringLiteral("DEBIT")).setValue(10.0);
            dm.cdscondia.post();
            QCOMPARE(dm.cdscondia.applyUpdates(-1), 0);
            QVERIFY(dm.cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).asFloat() > 0);
            QCOMPARE(dm.Conexao_TABELA_EVENTOS.scalar(QStringLiteral("SELECT COUNT(*) FROM SISTEMA")).toInt(), 4);
            QCOMPARE(dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCETE_TCE('01.01.2008', '31.12.2008')")).toInt(), 0);
            QVERIFY(rec.boxes.isEmpty());
        }
        qunsetenv("DIARIO_DIR");
    }
};

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
