// Server mode: the same program on a private Firebird server instance
// (its own configuration, security database, lock directory and loopback
// port, all in a temporary directory removed afterwards), as the module's
// configured users. Nothing of the machine's own Firebird set-up is read or
// written.
#include "Programa.h"
#include "ServidorPrivado.h"
#include "TestDatabases.h"
#include "../journal/RotinaDados.h"

#include "data/Conexoes.h"
#include "data/Configuracao.h"
#include "data/Credentials.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {
const data::Credential kSemPapel{QStringLiteral("sem_papel"), QStringLiteral("s'enha \"x\"")};
} // namespace

class TstServidor : public QObject {
    Q_OBJECT
    testing::ServidorPrivado m_server;

private slots:
    void initTestCase()
    {
        // a probe user of its own, as an installation may configure it (by default it is the year's user)
        qputenv("DIARIO_USUARIO_PROBE", "sonda_diario");
        qputenv("DIARIO_SENHA_PROBE", "s0nda");
        const QString failed = m_server.inicia(testing::usuariosDoModulo() << kSemPapel);
        // a machine without the server may skip this test; CI installs it, so there a skip would hide a broken set-up
        if (failed == QLatin1String(testing::ServidorPrivado::kNaoInstalado) && !testing::emCI())
            QSKIP("Firebird server not installed");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanupTestCase() { m_server.para(); }

private:
    // the steps of dataModuleOverTheServer, whose database error is the failure text
    void dataModuleOverTheServerSteps()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = serverInstallation(dbs, conf);
        QCOMPARE(data::CaminhoSistema(QStringLiteral("B")), m_server.host() + QStringLiteral(":") + base + QStringLiteral("ARQ2008/"));
        {
            data::Tdm dm;
            QCOMPARE(dm.Conexao.database, m_server.host() + QStringLiteral(":") + base + QStringLiteral("ARQ2008/KVIR2008.FDB"));
            testing::exec(dm.Conexao, QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('SERVIDOR', '2008')"));
            dm.cdscondia.open();
            dm.cdscondia.append();
            dm.cdscondia.fieldByName(QStringLiteral("DEBIT")).setValue(10.0);
            dm.cdscondia.post();
            QCOMPARE(dm.cdscondia.applyUpdates(-1), 0);
            QVERIFY(dm.cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).asFloat() > 0);
            QCOMPARE(dm.Conexao_TABELA_EVENTOS.scalar(QStringLiteral("SELECT COUNT(*) FROM SISTEMA")).toInt(), 4);
            QCOMPARE(dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM BALANCETE_TCE('01.01.2008', '31.12.2008')")).toInt(), 0);
        }
        qunsetenv("DIARIO_DIR");
    }

    // Kvir.ini in server mode over the fixture's databases, found through DIARIO_DIR;
    // the server's view and this workstation's are the same directory here
    QString serverInstallation(const testing::TestDatabases& dbs, const QTemporaryDir& conf)
    {
        const QString base = testing::layOutInstallation(dbs, conf.path(), QByteArray());
        QFile ini(conf.filePath(QStringLiteral("Kvir.ini")));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("Kvir.ini");
        ini.write(("[KVIR]\r\nAno=2008\r\nServidor=" + m_server.host() + "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\nDiretorio_Servidor=" + base + "\r\n").toUtf8());
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        return base;
    }

private slots:

    void dataModuleOverTheServer()
    {
        try {
            dataModuleOverTheServerSteps();
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text()));
        }
    }
    void startUpReportsARefusedConnection()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        serverInstallation(dbs, conf);
        qputenv("DIARIO_SENHA", "senha_errada"); // the probe's user still gets in
        std::optional<mensagens::Mensagem> erro;
        try {
            data::Tdm dm;
        } catch (const data::ErroDeConexao& e) {
            erro = e.mensagem();
        }
        qunsetenv("DIARIO_SENHA");
        qunsetenv("DIARIO_DIR");
        QVERIFY(erro);
        QCOMPARE(erro->tipo, mensagens::Tipo::Erro);
        QCOMPARE(erro->titulo, QStringLiteral("Erro na Base de Dados"));
        QVERIFY2(erro->texto.contains(QLatin1String("password"), Qt::CaseInsensitive), qPrintable(erro->texto));
    }

    // the run-time schema steps as a user other than the database's owner
    void schemaStepsAsAnotherUser()
    {
        try {
            schemaStepsAsAnotherUserSteps();
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text()));
        }
    }

private:
    void schemaStepsAsAnotherUserSteps()
    {
        testing::TestDatabases dbs;
        {
            auto owner = dbs.year();
            testing::exec(*owner, QStringLiteral("DROP TABLE FINAL;CREATE TABLE FINAL (DATA CHAR(10));ALTER TABLE MOVBEM DROP INCORPA;"));
        }
        const data::Credential other = data::auxiliaryCredential();
        QVERIFY(other.user.compare(data::yearCredential().user, Qt::CaseInsensitive) != 0);
        auto c = testing::connect(m_server.host() + QStringLiteral(":") + dbs.yearPath(), other);
        QVERIFY(data::garanteColunaAutoma(*c));
        QVERIFY(data::garanteTabelaFinal(*c));
        QVERIFY(data::garanteColunaIncorpa(*c));
        c->close();
        auto owner = testing::connect(m_server.host() + QStringLiteral(":") + dbs.yearPath(), data::yearCredential());
        testing::exec(*owner, QStringLiteral("INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');UPDATE CONDIA SET AUTOMA = 1;UPDATE MOVBEM SET INCORPA = 'D';"));
        QCOMPARE(testing::number(*owner, QStringLiteral("SELECT COUNT(TIPO) FROM FINAL")), 1.0);
    }

private slots:
    // Two workstations on one period: while the first generates, the second
    // is refused at once and removes nothing; the journal holds the first
    // run's lines only, once.
    void segundaEstacaoNaoDobraOsLancamentos()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = serverInstallation(dbs, conf);
        qunsetenv("DIARIO_DIR");
        const QString anoPath = m_server.host() + QStringLiteral(":") + base + QStringLiteral("ARQ2008/KVIR2008.FDB");
        {
            auto ano = testing::connect(anoPath, data::yearCredential());
            testing::exec(*ano, QString::fromUtf8(rotinadados::kAno));
            QList<rotinadados::Evento> eventos = rotinadados::eventosPadrao();
            // far more rows than are read before the second workstation starts
            eventos[0].grupos[0].sql.replace(QStringLiteral("WHERE F.EXTRA"), QStringLiteral("CROSS JOIN RDB$FIELDS A CROSS JOIN RDB$FIELDS B WHERE F.EXTRA"));
            auto ev = testing::connect(m_server.host() + QStringLiteral(":") + base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
            rotinadados::gravaEventos(*ev, eventos);
        }
        const QProcessEnvironment env = testing::ambienteSemTela();
        auto rotina = [&](QProcess& p, const QString& de, const QString& ate) {
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(DIARIO_CLI), {QStringLiteral("--dir"), conf.path(), QStringLiteral("rotina"), QStringLiteral("--de"), de,
                                                 QStringLiteral("--ate"), ate});
        };
        QProcess primeira;
        rotina(primeira, QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        QVERIFY(primeira.waitForStarted());
        QByteArray err;
        while (!err.contains("GR:1") && primeira.state() == QProcess::Running) {
            primeira.waitForReadyRead(1000);
            err += primeira.readAllStandardError();
        }
        QCOMPARE(primeira.state(), QProcess::Running);

        QProcess segunda;
        rotina(segunda, QStringLiteral("01/03/2008"), QStringLiteral("31/03/2008"));
        QVERIFY(segunda.waitForFinished(120000));
        const QString errSegunda = QString::fromUtf8(segunda.readAllStandardError());
        QVERIFY2(segunda.exitCode() == 2, qPrintable(errSegunda));
        QVERIFY2(errSegunda.contains(QStringLiteral("Outro trabalho está em andamento")), qPrintable(errSegunda));
        QVERIFY(primeira.state() == QProcess::Running);

        // a stop undoes the whole run: the year as the two runs found it
        ::kill(pid_t(primeira.processId()), SIGINT);
        QVERIFY(primeira.waitForFinished(300000));
        const QString out = QString::fromUtf8(primeira.readAllStandardOutput());
        QCOMPARE(primeira.exitCode(), 2);
        QVERIFY2(out.contains(QStringLiteral("Resultado: interrompido")), qPrintable(out));
        auto ano = testing::connect(anoPath, data::yearCredential());
        QCOMPARE(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")), 0.0);
    }

    // An account the server knows, with the right password, but never given
    // the role: it gets in and can touch nothing of the module. The probe's
    // user is such an account: it only attaches.
    void userWithoutTheRoleIsRefused_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::newRow("sem papel") << kSemPapel.user << kSemPapel.password;
        QTest::newRow("sonda") << data::probeCredential().user << data::probeCredential().password;
    }
    void userWithoutTheRoleIsRefused()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        testing::TestDatabases dbs;
        auto c = testing::connect(m_server.host() + QStringLiteral(":") + dbs.yearPath(), data::Credential{usuario, senha});
        for (const char* sql : {"SELECT COUNT(*) FROM CONDIA_TCE", "INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'X')",
                                "SELECT COUNT(*) FROM BALANCETE_TCE('01.01.2008', '31.12.2008')", "ALTER TABLE RECEIT ADD SONDA INTEGER"}) {
            try {
                db::Transaction t(*c);
                c->scalar(QString::fromLatin1(sql));
                QFAIL(sql);
            } catch (const db::DbError& e) {
                QVERIFY2(e.text().contains(QLatin1String("no permission")), qPrintable(e.text()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_data_servidor.moc"
