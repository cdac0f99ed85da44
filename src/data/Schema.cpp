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
    QStringList grants;
    {
        db::Query q(conn);
        q.open(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (; !q.eof(); q.next())
            grants << QStringLiteral("GRANT ALL ON %1 TO PUBLIC").arg(q.statement()->asString(0));
        q.open(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (; !q.eof(); q.next())
            grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC").arg(q.statement()->asString(0));
        q.open(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (; !q.eof(); q.next())
            grants << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO PUBLIC").arg(q.statement()->asString(0));
        q.open(QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (; !q.eof(); q.next())
            grants << QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO PUBLIC").arg(q.statement()->asString(0));
        q.close();
    }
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
