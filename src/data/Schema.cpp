/*
 * Creates a database of a given kind from SQL scripts held as Qt resources under ":/db/", then
 * gives the role named by kPapel its rights and hands that role to the configured users.
 * createDatabase creates the file, attaches as the given user, runs the script and calls
 * grantToRole, which collects every grant first and then runs each one in a transaction of its
 * own.
 */
#include "Schema.h"

#include "Credentials.h"
#include "platform/db/Connection.h"

#include <QFile>

namespace data {

namespace {
QString resource(const QString& name)
{
    // A resource that is not there raises DbError naming the script.
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Script não encontrado: ") + name);
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString schemaScript(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Year:
        // The newline keeps the last statement of the schema script apart from the first statement
        // of the procedures.
        return resource(QStringLiteral("year/schema.sql")) + QLatin1Char('\n') + resource(QStringLiteral("year/procedures.sql"));
    case DatabaseKind::Events:
        return resource(QStringLiteral("events/schema.sql"));
    case DatabaseKind::Audit:
        return resource(QStringLiteral("audit/schema.sql"));
    }
    // Reached only for a value outside the enum.
    return {};
}

void grantToRole(db::Connection& conn, const QStringList& users)
{
    const QString papel = sqlIdentifier(QString::fromLatin1(kPapel));
    // (catalogue table, name column, grant)
    static const char* const kinds[][3] = {
        {"RDB$RELATIONS", "RDB$RELATION_NAME", "GRANT ALL ON %1 TO ROLE %2"},
        {"RDB$PROCEDURES", "RDB$PROCEDURE_NAME", "GRANT EXECUTE ON PROCEDURE %1 TO ROLE %2"},
        {"RDB$GENERATORS", "RDB$GENERATOR_NAME", "GRANT USAGE ON SEQUENCE %1 TO ROLE %2"},
        {"RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", "GRANT USAGE ON EXCEPTION %1 TO ROLE %2"},
    };
    // CREATE ROLE comes first, as every later grant names the role.
    QStringList grants{QStringLiteral("CREATE ROLE ") + papel};
    for (const auto& k : kinds) {
        db::Query q(conn);
        // User objects only: COALESCE treats a NULL RDB$SYSTEM_FLAG as 0.
        q.open(QStringLiteral("SELECT TRIM(%1) FROM %2 WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                   .arg(QLatin1String(k[1]), QLatin1String(k[0])));
        for (; !q.eof(); q.next())
            grants << QString::fromLatin1(k[2]).arg(q.statement()->asString(0), papel);
    }
    // the run-time schema steps (EsquemaAnual.h) alter, create and drop tables
    // as whichever configured user runs them
    for (const char* ddl : {"CREATE TABLE", "ALTER ANY TABLE", "DROP ANY TABLE"})
        grants << QStringLiteral("GRANT %1 TO ROLE %2").arg(QLatin1String(ddl), papel);
    // The role is given to each listed user.
    for (const QString& user : users)
        grants << QStringLiteral("GRANT %1 TO USER %2").arg(papel, sqlIdentifier(user));
    // each committed before the next: a grant to the role needs the role
    for (const QString& g : grants) {
        db::Transaction t(conn);
        conn.execute(g);
        t.commit();
    }
}

void createDatabase(DatabaseKind kind, const QString& path, const QString& user, const QString& password)
{
    db::Connection::createDatabase(path, user, password);
    db::Connection conn(QStringLiteral("schema"));
    conn.database = path;
    conn.user = user;
    conn.password = password;
    conn.open();
    db::runScript(conn, schemaScript(kind));
    // the probe only attaches: it is given nothing to read or change
    QStringList users = configuredUsers();
    const QString probe = probeCredential().user.toUpper();
    // The probe user keeps the role only when it is also the year or the auxiliary user; the names
    // are compared in upper case.
    if (probe != yearCredential().user.toUpper() && probe != auxiliaryCredential().user.toUpper())
        users.removeAll(probe);
    grantToRole(conn, users);
    conn.close();
}

} // namespace data
