// Kvir.ini, the directory codes of the suite and the database probe.
#include "TestDatabases.h"

#include "data/Conexoes.h"
#include "data/Configuracao.h"
#include "data/Credentials.h"
#include "platform/ini/IniFile.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

using data::KvirSettings;

// Registering KvirSettings as a metatype lets paths_data use it as a QTest column and lets paths
// read it back with QFETCH.
Q_DECLARE_METATYPE(KvirSettings)

namespace {
// A Linux server for year 2008 with host srv01. Server codes (B, BA…, TB) resolve to "srv01:" plus
// caminhoBase with '/', and workstation codes (D, DA…, TD, TPD, RTM, EXE, AP) resolve under
// diretorioServidor with '\'. The rows below show this.
KvirSettings server()
{
    KvirSettings s;
    s.ano = QStringLiteral("2008");
    s.servidor = QStringLiteral("srv01");
    s.soServidor = QStringLiteral("LINUX");
    s.caminhoBase = QStringLiteral("/dados/KVIR_8/");
    s.diretorioServidor = QStringLiteral("K:\\KVIR_8\\");
    return s;
}
// Windows settings with no servidor or diretorioServidor, so every code resolves under the base.
// The base is read as Latin-1 and defaults to C:\KVIR_8\.
KvirSettings local(const char* base = "C:\\KVIR_8\\")
{
    KvirSettings s;
    s.ano = QStringLiteral("2008");
    s.soServidor = QStringLiteral("WINDOWS");
    s.caminhoBase = QString::fromLatin1(base);
    return s;
}
// QVERIFY returns only from this helper. A failed open is recorded and nothing is written, but the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TstConfiguracao : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the settings, the code to resolve, the expected path, and every directory
    // handed to the creator callback joined by '|' (empty when none is made). Year offsets count
    // back from ano: with 2008, DA gives ARQ2007 and DA3 gives ARQ2005 (2008 − 3). A lower-case
    // code such as da3 resolves the same way.
    void paths_data()
    {
        QTest::addColumn<KvirSettings>("settings");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("created");
        KvirSettings mixed = server();
        // "Linux" is not written exactly as "LINUX", so the row expects the tail after ARQ2008 to
        // use the passed '\' rather than '/'.
        mixed.soServidor = QStringLiteral("Linux");
        KvirSettings noAno = local();
        // With ano cleared, the year folder is plain "ARQ" (see the last row).
        noAno.ano.clear();
        KvirSettings tabdefServer = server();
        // When servidorTabdef is set, the TB row expects that host in front of TABDEF instead of
        // servidor.
        tabdefServer.servidorTabdef = QStringLiteral("srv02");
        QTest::newRow("server B") << server() << "B" << "srv01:/dados/KVIR_8/ARQ2008/" << "";
        QTest::newRow("server D") << server() << "D" << "K:\\KVIR_8\\ARQ2008\\" << "";
        QTest::newRow("server DA") << server() << "DA" << "K:\\KVIR_8\\ARQ2007\\" << "";
        QTest::newRow("server da3 lower case") << server() << "da3" << "K:\\KVIR_8\\ARQ2005\\" << "";
        QTest::newRow("server BA2") << server() << "BA2" << "srv01:/dados/KVIR_8/ARQ2006/" << "";
        QTest::newRow("server TB") << server() << "TB" << "srv01:/dados/KVIR_8/TABDEF/" << "";
        QTest::newRow("server TB other host") << tabdefServer << "TB" << "srv02:/dados/KVIR_8/TABDEF/" << "";
        QTest::newRow("server TD") << server() << "TD" << "K:\\KVIR_8\\TABDEF\\" << "";
        // BK gives the server path itself, with no "host:" prefix.
        QTest::newRow("server BK") << server() << "BK" << "/dados/KVIR_8/ARQ2008/" << "";
        // BKAB returns the server-side BCK directory but creates the workstation's matching
        // directory under diretorioServidor. That is why expected and created differ here.
        QTest::newRow("server BKAB creates the workstation dir") << server() << "BKAB" << "/dados/KVIR_8/ARQ2008/BCK/" << "K:\\KVIR_8\\ARQ2008\\BCK\\";
        // TPD and RTM create the same directory they return.
        QTest::newRow("server TPD") << server() << "TPD" << "K:\\KVIR_8\\ARQ2008\\TEMP\\" << "K:\\KVIR_8\\ARQ2008\\TEMP\\";
        QTest::newRow("server RTM") << server() << "RTM" << "K:\\KVIR_8\\RTM\\" << "K:\\KVIR_8\\RTM\\";
        QTest::newRow("server EXE") << server() << "EXE" << "K:\\KVIR_8\\" << "";
        QTest::newRow("server AP") << server() << "AP" << "K:\\KVIR_8\\" << "";
        // On a server an unknown code yields an empty string. Locally the same case falls back to
        // TABDEF (the "local unknown is TABDEF" row).
        QTest::newRow("server unknown code is empty") << server() << "XYZ" << "" << "";
        QTest::newRow("Linux in mixed case keeps the backslash") << mixed << "B" << "srv01:/dados/KVIR_8/ARQ2008\\" << "";
        QTest::newRow("local B") << local() << "B" << "C:\\KVIR_8\\ARQ2008\\" << "";
        QTest::newRow("local D equals B") << local() << "D" << "C:\\KVIR_8\\ARQ2008\\" << "";
        QTest::newRow("local DA3") << local() << "DA3" << "C:\\KVIR_8\\ARQ2005\\" << "";
        QTest::newRow("local TB") << local() << "TB" << "C:\\KVIR_8\\TABDEF\\" << "";
        QTest::newRow("local TD") << local() << "TD" << "C:\\KVIR_8\\TABDEF\\" << "";
        QTest::newRow("local unknown is TABDEF") << local() << "Q" << "C:\\KVIR_8\\TABDEF\\" << "";
        // A base without a KVIR_8 segment is used as the root as it stands. The next row shows a
        // missing trailing separator being added.
        QTest::newRow("local root without KVIR_8") << local("D:\\CONTAB\\") << "TB" << "D:\\CONTAB\\TABDEF\\" << "";
        QTest::newRow("local root without KVIR_8 nor separator") << local("D:\\CONTAB") << "TB" << "D:\\CONTAB\\TABDEF\\" << "";
        QTest::newRow("local lower-case kvir_8") << local("C:\\sis\\kvir_8\\dados\\") << "EXE" << "C:\\sis\\KVIR_8\\" << "";
        // DE and BKAD create the directories they return, under the year folder.
        QTest::newRow("local DE") << local() << "DE" << "C:\\KVIR_8\\ARQ2008\\EXPORTA\\" << "C:\\KVIR_8\\ARQ2008\\EXPORTA\\";
        QTest::newRow("local BKAD") << local() << "BKAD" << "C:\\KVIR_8\\ARQ2008\\BCK\\" << "C:\\KVIR_8\\ARQ2008\\BCK\\";
        QTest::newRow("Ano absent") << noAno << "B" << "C:\\KVIR_8\\ARQ\\" << "";
    }

    // Resolves with '\' as this machine's separator. The creator lambda records each directory it
    // is asked for and always reports success, so no real directory is made.
    void paths()
    {
        QFETCH(KvirSettings, settings);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QFETCH(QString, created);
        QStringList made;
        const QString got = data::resolvePath(settings, code, QLatin1Char('\\'), [&](const QString& d) { made << d; return true; });
        QCOMPARE(got, expected);
        QCOMPARE(made.join(QLatin1Char('|')), created);
    }

    // Three failures each raise data::SystemError. A DA suffix that is not a digit ("DAX") fails,
    // and so does an ano that is not a number when a year offset is needed. A creator that returns
    // false also fails, and the message then names the directory that could not be made.
    void pathErrors()
    {
        QVERIFY_THROWS_EXCEPTION(data::SystemError, data::resolvePath(local(), QStringLiteral("DAX"), QLatin1Char('\\'), [](const QString&) { return true; }));
        KvirSettings bad = local();
        bad.ano = QStringLiteral("20A8");
        QVERIFY_THROWS_EXCEPTION(data::SystemError, data::resolvePath(bad, QStringLiteral("DA"), QLatin1Char('\\'), [](const QString&) { return true; }));
        try {
            data::resolvePath(local(), QStringLiteral("RTM"), QLatin1Char('\\'), [](const QString&) { return false; });
            QFAIL("no error");
        } catch (const data::SystemError& e) {
            QCOMPARE(e.text(), QStringLiteral("Não é possível criar o diretório: C:\\KVIR_8\\RTM\\"));
        }
    }

    // Section and key lookups ignore case, and a missing key returns the given default. Each
    // writeString reaches the file with no separate save call, which is why a second IniFile on
    // the same path sees both new values. Values in other sections stay intact.
    void iniFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kvir.ini"));
        // CRLF endings, a blank line between sections and a trailing backslash in a value are all
        // part of what the reader must handle.
        writeFile(path, "[KVIR]\r\nano=2008\r\nDiretorio_Servidor=K:\\KVIR_8\\\r\n\r\n[OUTRA]\r\nAno=1999\r\n");
        ini::IniFile f(path);
        QCOMPARE(f.readString(QStringLiteral("kvir"), QStringLiteral("ANO")), QStringLiteral("2008"));
        QCOMPARE(f.readString(QStringLiteral("KVIR"), QStringLiteral("Diretorio_Servidor")), QStringLiteral("K:\\KVIR_8\\"));
        QCOMPARE(f.readString(QStringLiteral("KVIR"), QStringLiteral("Servidor"), QStringLiteral("x")), QStringLiteral("x"));
        f.writeString(QStringLiteral("KVIR"), QStringLiteral("Servidor"), QStringLiteral("srv01"));
        f.writeString(QStringLiteral("NOVA"), QStringLiteral("Chave"), QStringLiteral("valor"));
        ini::IniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("KVIR"), QStringLiteral("Servidor")), QStringLiteral("srv01"));
        QCOMPARE(again.readString(QStringLiteral("OUTRA"), QStringLiteral("Ano")), QStringLiteral("1999"));
        QCOMPARE(again.readString(QStringLiteral("nova"), QStringLiteral("chave")), QStringLiteral("valor"));
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The new key goes at the end of its own section, before the blank line that precedes
        // [OUTRA], and is written with CRLF.
        QVERIFY(raw.readAll().contains("Servidor=srv01\r\n\r\n[OUTRA]"));
    }

    // layOutInstallation writes a Kvir.ini (with the given extra text) under conf and returns the
    // base that prefixes the year folders. DIARIO_DIR points CaminhoSistema and TestaBase at that
    // configuration. TB resolves under the test databases' own dados/KVIR_8 tree, and DE also
    // creates its EXPORTA folder. TestaBase finds the 2008 database under D and not a 2004 one.
    void caminhoSistemaAndProbe()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = testing::layOutInstallation(dbs, conf.path(), "Ano=2008\r\n");
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        QCOMPARE(data::CaminhoSistema(QStringLiteral("B")), base + QStringLiteral("ARQ2008/"));
        QCOMPARE(data::CaminhoSistema(QStringLiteral("TB")), dbs.dir() + QStringLiteral("/dados/KVIR_8/TABDEF/"));
        QCOMPARE(data::CaminhoSistema(QStringLiteral("DE")), base + QStringLiteral("ARQ2008/EXPORTA/"));
        QVERIFY(QDir(base + QStringLiteral("ARQ2008/EXPORTA")).exists());
        QVERIFY(data::TestaBase(QStringLiteral("KVIR2008.FDB"), QStringLiteral("D")));
        QVERIFY(!data::TestaBase(QStringLiteral("KVIR2004.FDB"), QStringLiteral("D")));
        qunsetenv("DIARIO_DIR");
    }

    // The start-up probe keeps the engine's reason: "not found" only when the
    // file is not there; a damaged file is told as damaged, with the engine's text.
    void probeTellsWhy_data()
    {
        // An empty value means the database file is deleted. Any other value replaces the file's
        // bytes, except in the "em uso" row.
        QTest::addColumn<QByteArray>("conteudo"); // empty: the file is removed
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ausente") << QByteArray() << int(data::Sondagem::Estado::Ausente)
                                 << "Base de Dados do sistema não encontrada KVIR2008.FDB!!! O Sistema será finalizado.";
        // 16384 bytes of 'x' make a file that exists but is not a database, so the probe must
        // report it as damaged rather than absent.
        QTest::newRow("danificada") << QByteArray(16384, 'x') << int(data::Sondagem::Estado::Danificada)
                                    << "A Base de Dados do sistema KVIR2008.FDB está danificada ou não é uma base válida.";
        // In the "em uso" row these bytes are never written, because the file is held open by isql
        // instead. Being non-empty, they only switch on the check that the message ends with the
        // probe's reason.
        QTest::newRow("em uso") << QByteArray("outro processo") << int(data::Sondagem::Estado::EmUso)
                                << "A Base de Dados do sistema KVIR2008.FDB está em uso por outro processo";
    }
    // Sets up one of three conditions for the year file, then checks two things. sondaBase must
    // classify the file with a non-empty reason, and opening a "Conexao" connection through
    // beforeConnectConexao must fail with ErroDeConexao. Its text must start with the row's
    // message and, where a file is present, end with the probe's reason.
    void probeTellsWhy()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, estado);
        QFETCH(QString, mensagem);
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = testing::layOutInstallation(dbs, conf.path(), "Ano=2008\r\n");
        const QString arquivo = base + QStringLiteral("ARQ2008/KVIR2008.FDB");
        // Only the "em uso" row starts a second process, so every other row leaves outro not
        // running.
        const bool emUso = estado == int(data::Sondagem::Estado::EmUso);
        // another program's embedded engine holding the file
        QProcess outro;
        if (emUso) {
            const data::Credential c = data::yearCredential();
            // isql-fb opens the year file with the year credential. The query echoes 'ABERTA' so
            // the test can tell the file is really open before probing.
            outro.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-u"), c.user, QStringLiteral("-p"), c.password, arquivo});
            QVERIFY(outro.waitForStarted());
            outro.write("SELECT 'ABERTA' FROM RDB$DATABASE;\n");
            QByteArray lido;
            // Reads until "ABERTA" appears or a wait of up to 30 seconds gets no new output.
            while (!lido.contains("ABERTA") && outro.waitForReadyRead(30000))
                lido += outro.readAllStandardOutput();
            QVERIFY2(lido.contains("ABERTA"), lido.constData());
        } else {
            QVERIFY(QFile::remove(arquivo));
            if (!conteudo.isEmpty())
                writeFile(arquivo, conteudo);
        }
        // The guard runs on every exit from the test, including a failed QCOMPARE that returns
        // early. If isql is still running, closing its input lets it finish, and the guard waits
        // up to 30 seconds for that.
        auto solta = qScopeGuard([&outro] {
            if (outro.state() != QProcess::NotRunning) {
                outro.closeWriteChannel();
                outro.waitForFinished(30000);
            }
        });
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        // The probe looks for the file under code "D" with the configuration that DIARIO_DIR
        // points to.
        const data::Sondagem s = data::sondaBase(QStringLiteral("KVIR2008.FDB"), QStringLiteral("D"));
        QCOMPARE(int(s.estado), estado);
        QVERIFY(!s.motivo.isEmpty());
        // Only beforeConnect is set here; the open is expected to fail before any connection is
        // made.
        db::Connection year(QStringLiteral("Conexao"));
        year.beforeConnect = data::beforeConnectConexao;
        try {
            year.open();
            QFAIL("connected");
        } catch (const data::ErroDeConexao& e) {
            QVERIFY2(e.text().startsWith(mensagem), qPrintable(e.text()));
            if (!conteudo.isEmpty())
                QVERIFY2(e.text().endsWith(s.motivo), qPrintable(e.text()));
        }
        qunsetenv("DIARIO_DIR");
        // For the damaged file, its size is unchanged after the probe and the failed open.
        if (!conteudo.isEmpty() && !emUso)
            QVERIFY(QFile(arquivo).size() == conteudo.size()); // nothing written over it
    }

    // A Windows server seen from this workstation: server paths keep the
    // server's backslash, workstation paths this machine's separator.
    void windowsServerPaths_data()
    {
        // Kvir.ini describes a Windows server whose base is C:\KVIR_8\, and Diretorio_Servidor is
        // the temporary directory ending in '/'. Server codes come out as "srv01:" plus the base
        // with '\'. BK has no host. D lies under the workstation directory with '/'. '@' in the
        // expected value stands for that directory.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("B") << "B" << "srv01:C:\\KVIR_8\\ARQ2008\\";
        QTest::newRow("BA") << "BA" << "srv01:C:\\KVIR_8\\ARQ2007\\";
        QTest::newRow("BK") << "BK" << "C:\\KVIR_8\\ARQ2008\\";
        QTest::newRow("TB") << "TB" << "srv01:C:\\KVIR_8\\TABDEF\\";
        QTest::newRow("D") << "D" << "@ARQ2008/";
    }

    void windowsServerPaths()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QTemporaryDir conf;
        const QString ws = conf.path() + QStringLiteral("/");
        writeFile(conf.filePath(QStringLiteral("Kvir.ini")),
                  "[KVIR]\r\nAno=2008\r\nServidor=srv01\r\nSO_Servidor=WINDOWS\r\nCaminho_Base_Dados=C:\\KVIR_8\\\r\nDiretorio_Servidor="
                      + ws.toUtf8() + "\r\n");
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        const QString got = data::CaminhoSistema(code);
        qunsetenv("DIARIO_DIR");
        // replace changes the fetched copy in place, putting the real workstation directory where
        // '@' stands before the comparison.
        QCOMPARE(got, expected.replace(QLatin1Char('@'), ws));
    }

    // beforeConnectConexao fills in the year database as base/ARQ2008/KVIR2008.FDB, and
    // beforeConnectEventos lets the events connection open and query. Kvir.ini is then rewritten
    // and the same year object is reopened. The KVIR2004 name in the error shows the file is read
    // again on that open.
    void connectionHandlers()
    {
        testing::TestDatabases dbs;
        QTemporaryDir conf;
        const QString base = testing::layOutInstallation(dbs, conf.path(), "Ano=2008\r\n");
        qputenv("DIARIO_DIR", conf.path().toUtf8());
        const auto cred = data::yearCredential();
        db::Connection year(QStringLiteral("Conexao"));
        year.user = cred.user;
        year.password = cred.password;
        year.beforeConnect = data::beforeConnectConexao;
        year.open();
        QCOMPARE(year.database, base + QStringLiteral("ARQ2008/KVIR2008.FDB"));
        year.close();

        const auto aux = data::auxiliaryCredential();
        db::Connection events(QStringLiteral("Conexao_TABELA_EVENTOS"));
        events.user = aux.user;
        events.password = aux.password;
        events.beforeConnect = data::beforeConnectEventos;
        events.open();
        // The events database from the test fixtures has four SISTEMA rows.
        QCOMPARE(events.scalar(QStringLiteral("SELECT COUNT(*) FROM SISTEMA")).toInt(), 4);

        // without Ano the file is KVIR2004.FDB under "ARQ": not found, the error to show, no connection
        writeFile(conf.filePath(QStringLiteral("Kvir.ini")), "[KVIR]\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n");
        try {
            year.open();
            QFAIL("connected without a year database");
        } catch (const data::ErroDeConexao& e) {
            // mensagem() must equal what mensagens::erro builds from this title and text.
            QCOMPARE(e.mensagem(), mensagens::erro(QStringLiteral("Erro na Base de Dados"),
                                                   QStringLiteral("Base de Dados do sistema não encontrada KVIR2004.FDB!!! O Sistema será finalizado.")));
        }
        // After the failure the connection stays closed and its database field is left empty.
        QVERIFY(!year.isOpen());
        QVERIFY(year.database.isEmpty());
        qunsetenv("DIARIO_DIR");
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_data_configuracao.moc"
