/*
 * Provides fresh databases for tests by copying templates. templates() builds the year, events and
 * audit templates once per process, and each TestDatabases copies them into its own temporary
 * directory. layOutInstallation arranges those copies as a local installation with its INI files.
 * Installation and DemoInstallation set DIARIO_DIR for their lifetime so programs find them, and
 * exec, number and livros run SQL on an open connection.
 */
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testing {

namespace {

// The year database is created with the year credential, and events and audit with the auxiliary
// one. These are the same users that year(), events() and audit() connect with.
struct Templates {
    QTemporaryDir dir;
    QString year, events, audit;
    Templates()
    {
        if (!dir.isValid())
            throw std::runtime_error("sem diretório temporário");
        const auto y = data::yearCredential();
        const auto a = data::auxiliaryCredential();
        year = dir.filePath(QStringLiteral("year.fdb"));
        events = dir.filePath(QStringLiteral("events.fdb"));
        audit = dir.filePath(QStringLiteral("audit.fdb"));
        data::createDatabase(data::DatabaseKind::Year, year, y.user, y.password);
        data::createDatabase(data::DatabaseKind::Events, events, a.user, a.password);
        data::createDatabase(data::DatabaseKind::Audit, audit, a.user, a.password);
    }
};

const Templates& templates()
{
    // A function-local static is built on the first call and shared by every later fixture. If its
    // constructor throws, the next call tries again.
    static Templates t;
    return t;
}

QString copy(const QString& from, const QString& to)
{
    // QFile::copy refuses an existing target, so copying twice to the same path throws.
    if (!QFile::copy(from, to))
        throw std::runtime_error(("não foi possível copiar " + from).toStdString());
    // Sets owner and group read/write on the copy and clears every other permission bit.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return to;
}

} // namespace

std::unique_ptr<db::Connection> connect(const QString& path, const data::Credential& c)
{
    auto conn = std::make_unique<db::Connection>(path);
    conn->database = path;
    conn->user = c.user;
    conn->password = c.password;
    // Every connection takes data::kPapel as its role.
    conn->role = QString::fromLatin1(data::kPapel);
    conn->open();
    return conn;
}

QString layOutInstallation(const TestDatabases& dbs, const QString& confDir, const QByteArray& kvirExtra)
{
    // The layout lives under the fixture's own directory, so it is removed along with it. The
    // returned base ends in a slash, so yearFile() can append to it.
    const QString base = dbs.dir() + QStringLiteral("/dados/KVIR_8/");
    if (!QDir().mkpath(base + QStringLiteral("ARQ2008")) || !QDir().mkpath(base + QStringLiteral("TABDEF")))
        throw std::runtime_error("não foi possível criar a instalação de teste");
    copy(dbs.yearPath(), base + QStringLiteral("ARQ2008/KVIR2008.FDB"));
    copy(dbs.eventsPath(), base + QStringLiteral("TABDEF/XJQ_PA.FDB"));
    const QString esolvar = dbs.dir() + QStringLiteral("/dados/ESOLVAR/");
    if (!QDir().mkpath(esolvar))
        throw std::runtime_error("não foi possível criar a instalação de teste");
    copy(dbs.auditPath(), esolvar + QStringLiteral("ESOLVAR2008.FDB"));
    QFile xjqpa(confDir + QStringLiteral("/XJQPA.INI"));
    if (!xjqpa.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("não foi possível gravar XJQPA.INI");
    xjqpa.write("[PARAMORC]\r\nDIR2008=" + esolvar.toUtf8() + "ESOLVAR2008.FDB\r\n");
    QFile ini(confDir + QStringLiteral("/Kvir.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("não foi possível gravar Kvir.ini");
    // kvirExtra is appended unchanged after Caminho_Base_Dados, so it must end each of its own
    // lines with CRLF.
    ini.write("[KVIR]\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n" + kvirExtra);
    return base;
}

TestDatabases::TestDatabases()
{
    const Templates& t = templates();
    m_year = copy(t.year, m_dir.filePath(QStringLiteral("KVIR2008.FDB")));
    m_events = copy(t.events, m_dir.filePath(QStringLiteral("XJQ_PA.FDB")));
    m_audit = copy(t.audit, m_dir.filePath(QStringLiteral("ESOLVAR2008.FDB")));
}

std::unique_ptr<db::Connection> TestDatabases::year() const { return connect(m_year, data::yearCredential()); }
std::unique_ptr<db::Connection> TestDatabases::events() const { return connect(m_events, data::auxiliaryCredential()); }
std::unique_ptr<db::Connection> TestDatabases::audit() const { return connect(m_audit, data::auxiliaryCredential()); }

Installation::Installation(const QByteArray& kvirExtra)
{
    // dbs is a member built before this body runs, so its copies already exist when the layout
    // copies them again.
    base = layOutInstallation(dbs, conf.path(), kvirExtra);
    qputenv("DIARIO_DIR", conf.path().toUtf8());
    // The connection opens on the laid-out year file, not on dbs' own copy.
    year = connect(yearFile(), data::yearCredential());
}

Installation::~Installation()
{
    // The connection is closed before the environment variable is cleared.
    year.reset();
    qunsetenv("DIARIO_DIR");
}

DemoInstallation::DemoInstallation(bool pendencias)
{
    demo::Options opt;
    opt.dir = dir.path();
    opt.pendencias = pendencias;
    paths = demo::createInstallation(opt);
    // Set only after the demo has been created, so a failed creation leaves DIARIO_DIR untouched.
    qputenv("DIARIO_DIR", dir.path().toUtf8());
}

DemoInstallation::~DemoInstallation()
{
    qunsetenv("DIARIO_DIR");
}

void exec(db::Connection& c, const QString& sql)
{
    db::runScript(c, sql);
}

double number(db::Connection& c, const QString& sql)
{
    return c.scalar(sql).toDouble();
}

QString livros(db::Connection& c, const QStringList& extras)
{
    QStringList r;
    // Every value is formatted with two decimals, the count included, so twelve lines of balanced
    // totals read "12.00 3000.00 3000.00".
    for (const QString& sql : QStringList{QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE"), QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE"),
                                          QStringLiteral("SELECT SUM(CREDI) FROM CONDIA_TCE")}
                                  + extras)
        r << QString::number(number(c, sql), 'f', 2);
    return r.join(QLatin1Char(' '));
}

} // namespace testing
