#include "Schema.h"

#include "platform/db/Connection.h"

#include <QFile>

namespace data {

namespace {
QString resource(const QString& name)
{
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
        return resource(QStringLiteral("year/schema.sql")) + QLatin1Char('\n') + resource(QStringLiteral("year/procedures.sql"));
    case DatabaseKind::Events:
        return resource(QStringLiteral("events/schema.sql"));
    case DatabaseKind::Audit:
        return resource(QStringLiteral("audit/schema.sql"));
    }
    return {};
}

void grantToPublic(db::Connection& conn)
{
    // (catalogue table, name column, grant)
    static const char* const kinds[][3] = {
        {"RDB$RELATIONS", "RDB$RELATION_NAME", "GRANT ALL ON %1 TO PUBLIC"},
        {"RDB$PROCEDURES", "RDB$PROCEDURE_NAME", "GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC"},
        {"RDB$GENERATORS", "RDB$GENERATOR_NAME", "GRANT USAGE ON SEQUENCE %1 TO PUBLIC"},
        {"RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", "GRANT USAGE ON EXCEPTION %1 TO PUBLIC"},
    };
    QStringList grants;
    for (const auto& k : kinds) {
        db::Query q(conn);
        q.open(QStringLiteral("SELECT TRIM(%1) FROM %2 WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                   .arg(QLatin1String(k[1]), QLatin1String(k[0])));
        for (; !q.eof(); q.next())
            grants << QString::fromLatin1(k[2]).arg(q.statement()->asString(0));
    }
    // the run-time schema steps (EsquemaAnual.h) alter, create and drop tables
    // as whichever configured user runs them
    grants << QStringLiteral("GRANT CREATE TABLE TO PUBLIC") << QStringLiteral("GRANT ALTER ANY TABLE TO PUBLIC")
           << QStringLiteral("GRANT DROP ANY TABLE TO PUBLIC");
    for (const QString& g : grants)
        conn.execute(g);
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
    grantToPublic(conn);
    conn.close();
}

} // namespace data
