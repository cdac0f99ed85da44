#pragma once
// A fresh year, events and audit database set in a temporary directory.
// The databases are copied from templates built once per test process from
// the db/ scripts, so each fixture costs a file copy.

#include "data/Credentials.h"
#include "demo/Demo.h"
#include "platform/db/Connection.h"

#include <QTemporaryDir>
#include <memory>

namespace testing {

class TestDatabases {
public:
    TestDatabases();
    QString dir() const { return m_dir.path(); }
    QString yearPath() const { return m_year; }
    QString eventsPath() const { return m_events; }
    QString auditPath() const { return m_audit; }

    // Connections as the module's configured users.
    std::unique_ptr<db::Connection> year() const;
    std::unique_ptr<db::Connection> events() const;
    std::unique_ptr<db::Connection> audit() const;

private:
    QTemporaryDir m_dir;
    QString m_year, m_events, m_audit;
};

// An open connection to `path` as the given user.
std::unique_ptr<db::Connection> connect(const QString& path, const data::Credential& cred);

// Lays the fixture's databases out as a local installation under its
// directory (dados/KVIR_8/ARQ2008, TABDEF, dados/ESOLVAR) and writes a
// Kvir.ini with `kvirExtra` lines and an XJQPA.INI naming the audit court's
// database into `confDir`; returns the Caminho_Base_Dados value.
QString layOutInstallation(const TestDatabases& dbs, const QString& confDir, const QByteArray& kvirExtra);

// A local installation of fresh databases with Kvir.ini (Ano=2008) and
// XJQPA.INI, found through DIARIO_DIR while the object lives, and a
// connection to its year database.
class Installation {
public:
    explicit Installation(const QByteArray& kvirExtra = "Ano=2008\r\n");
    ~Installation();
    TestDatabases dbs;
    QTemporaryDir conf;
    QString base;                           // Caminho_Base_Dados
    std::unique_ptr<db::Connection> year;
    QString yearFile() const { return base + QStringLiteral("ARQ2008/KVIR2008.FDB"); }
};

// The demo installation in a temporary directory, found through DIARIO_DIR
// while the object lives.
class DemoInstallation {
public:
    explicit DemoInstallation(bool pendencias = true);
    ~DemoInstallation();
    QTemporaryDir dir;
    demo::Paths paths;
};

// Runs each statement of `sql` (separated by ";") and commits.
void exec(db::Connection& c, const QString& sql);
// Reads a single number.
double number(db::Connection& c, const QString& sql);

// The journal's line count, debits and credits, then the number each of
// `extras` (a statement of one value) reads, as one text: what a run that
// changed nothing must leave as it was.
QString livros(db::Connection& c, const QStringList& extras = {});

} // namespace testing
