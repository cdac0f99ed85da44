/*
 * Starts and stops a private Firebird server and points demo installations at it. inicia prepares
 * the temporary directory with the configuration, a security database made through isql-fb and the
 * character set files. It then launches the server with an environment aimed at that directory and
 * polls responde until the server answers; para stops it. apontaParaServidor rewrites Kvir.ini so
 * an installation reaches its databases through host(). demoNoServidor and copiaDemoNoServidor lay
 * an installation out before doing so.
 */
#include "ServidorPrivado.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace testing {

namespace {

const char* kServidor = "/usr/sbin/firebird";
const char* kRaizFirebird = "/usr/lib/x86_64-linux-gnu/firebird/3.0"; // messages and plugin list, read only

// Throws when the file cannot be opened or when fewer bytes than given were written; an existing
// file is truncated.
void grava(const QString& caminho, const QByteArray& texto)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
        throw std::runtime_error(("não foi possível gravar " + caminho).toStdString());
}

// Kvir.ini and XJQPA.INI of the installation in `dir` in server mode; the
// server sees this machine's paths, so the server's directory and the
// workstation's are the same. The audit court's database stays a local file
// (its path is checked on disk).
void apontaParaServidor(const ServidorPrivado& servidor, const demo::Paths& p, int ano)
{
    // Drops the trailing "TABDEF/" (7 characters) from the TABDEF directory to get the
    // installation's data root. That root serves as both the database path and the server
    // directory.
    const QString raiz = p.tabdefDir.chopped(int(qstrlen("TABDEF/"))); // .../dados/KVIR_8/
    grava(p.kvirIni, ("[KVIR]\r\nAno=" + QByteArray::number(ano) + "\r\nServidor="
                      + servidor.host().toUtf8() + "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + raiz.toUtf8()
                      + "\r\nDiretorio_Servidor=" + raiz.toUtf8() + "\r\nDLL=libfbclient.so.2\r\n"));
}

} // namespace

QString ServidorPrivado::inicia(const QList<data::Credential>& usuarios)
{
    // A missing server binary or installation root returns kNaoInstalado, which callers can tell
    // apart from a real failure.
    if (!QFile::exists(QString::fromLatin1(kServidor)) || !QFile::exists(QString::fromLatin1(kRaizFirebird)))
        return QString::fromLatin1(kNaoInstalado);
    if (!m_dir.isValid())
        return QStringLiteral("no temporary directory");
    {
        // Listening on port 0 lets the system pick a free loopback port. The probe closes at the
        // end of this block so the server can bind that port.
        QTcpServer sonda;
        if (!sonda.listen(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port");
        m_porta = sonda.serverPort();
    }
    const QString dir = m_dir.path();
    const QString seguranca = dir + QStringLiteral("/security3.fdb");
    QDir().mkpath(dir + QStringLiteral("/lock"));
    QDir().mkpath(dir + QStringLiteral("/tmp"));
    try {
        grava(dir + QStringLiteral("/firebird.conf"),
              QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                             "ServerMode = Super\nAuthServer = Srp\nUserManager = Srp\n")
                  .arg(m_porta)
                  .arg(seguranca)
                  .toUtf8());
        grava(dir + QStringLiteral("/databases.conf"), ("security.db = " + seguranca + "\n").toUtf8());
        QFile plugins(QString::fromLatin1(kRaizFirebird) + QStringLiteral("/plugins.conf"));
        // plugins.conf is copied from the installed tree because the server reads its
        // configuration from the private directory named by FIREBIRD.
        if (!plugins.open(QIODevice::ReadOnly))
            return QStringLiteral("plugins.conf");
        grava(dir + QStringLiteral("/plugins.conf"), plugins.readAll());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // character sets: a copy of the installed module and its list
    QDir().mkpath(dir + QStringLiteral("/intl"));
    for (const char* f : {"/intl/libfbintl.so", "/intl/fbintl.conf"})
        QFile::copy(QString::fromLatin1(kRaizFirebird) + QLatin1String(f), dir + QLatin1String(f));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD aims both isql and the server at the private directory, while FIREBIRD_MSG keeps
    // the installed message files.
    env.insert(QStringLiteral("FIREBIRD"), dir);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), dir + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("FIREBIRD_MSG"), QString::fromLatin1(kRaizFirebird));

    // the security database, written by isql in its own process (an engine in
    // this one would keep the file from the server); names and passwords quoted
    QString script = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA';\n").arg(db::quoted(seguranca));
    for (const data::Credential& c : usuarios)
        script += QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2 USING PLUGIN Srp;\n").arg(data::sqlIdentifier(c.user), db::quoted(c.password));
    script += QStringLiteral("COMMIT;\n");
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -b makes isql stop with a non-zero exit at the first failing statement, so a bad user line
    // fails the start. Merged channels put its errors into the returned text.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!isql.waitForStarted())
        return QStringLiteral("isql-fb did not start");
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        return QStringLiteral("security database: ") + QString::fromUtf8(isql.readAll());

    m_servidor.setProcessEnvironment(env);
    m_servidor.setProcessChannelMode(QProcess::ForwardedChannels);
    // a test killed on its time-out takes its server along
    m_servidor.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_servidor.start(QString::fromLatin1(kServidor), {});
    if (!m_servidor.waitForStarted())
        return QStringLiteral("server did not start");
    QElapsedTimer esperou;
    esperou.start();
    // Polls every 100 ms and gives up after 30 seconds, or as soon as the server process has
    // exited.
    while (!responde()) {
        if (esperou.elapsed() > 30000 || m_servidor.state() == QProcess::NotRunning)
            return QStringLiteral("server does not answer on port %1").arg(m_porta);
        QThread::msleep(100);
    }
    return {};
}

void ServidorPrivado::para()
{
    // Returns at once when the server was never started or has already stopped, so the destructor
    // may call this after an explicit call.
    if (m_servidor.state() == QProcess::NotRunning)
        return;
    // Sends SIGTERM first and allows 10 seconds to exit, then sends SIGKILL and waits again.
    m_servidor.terminate();
    if (!m_servidor.waitForFinished(10000))
        m_servidor.kill();
    m_servidor.waitForFinished();
}

bool ServidorPrivado::responde() const
{
    try {
        db::Connection c;
        // Connecting to a database that does not exist, as an unknown user, still needs the server
        // to answer. A network-request failure means nothing listens yet; any other error proves a
        // server replied, and success also counts.
        c.database = caminho(QStringLiteral("nao_existe.fdb"));
        c.user = QStringLiteral("NINGUEM");
        c.open();
    } catch (const db::DbError& e) {
        // a refused connection means nobody listens yet; anything else came from the server
        return !e.text().contains(QLatin1String("Unable to complete network request"), Qt::CaseInsensitive);
    }
    return true;
}

bool emCI()
{
    // CI unset, blank, "false" or "0" (any case, spaces ignored) means not in CI; any other value,
    // such as "true" or "1", means CI.
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "false" && ci != "0";
}

QList<data::Credential> usuariosDoModulo()
{
    return {data::yearCredential(), data::auxiliaryCredential(), data::probeCredential()};
}

demo::Paths demoNoServidor(const ServidorPrivado& servidor, const demo::Options& opt)
{
    // built by this process's engine, which lets the files go when it detaches
    const demo::Paths p = demo::createInstallation(opt);
    // The installation is created locally first, then only its Kvir.ini is rewritten for the
    // server.
    apontaParaServidor(servidor, p, opt.ano);
    return p;
}

demo::Paths copiaDemoNoServidor(const ServidorPrivado& servidor, const QString& de, const QString& para, int ano)
{
    const QDir origem(de);
    // Files are copied with their relative paths and directories are created as needed.
    // QFile::copy does not overwrite, so an existing file at the destination makes this throw.
    for (QDirIterator it(de, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString arquivo = it.next();
        const QString destino = QDir(para).filePath(origem.relativeFilePath(arquivo));
        if (!QDir().mkpath(QFileInfo(destino).absolutePath()) || !QFile::copy(arquivo, destino))
            throw std::runtime_error(("não foi possível copiar " + arquivo).toStdString());
    }
    demo::Options opt;
    opt.dir = para;
    opt.ano = ano;
    const demo::Paths p = demo::pathsFor(opt);
    apontaParaServidor(servidor, p, ano);
    // XJQPA.INI is rewritten so the audit entry names the copy's own audit file, for example under
    // DIR2008= when ano is 2008.
    grava(p.xjqpaIni, QStringLiteral("[PARAMORC]\r\nDIR%1=%2\r\n").arg(ano).arg(p.auditDb).toUtf8());
    return p;
}

} // namespace testing
