#pragma once
// Creation of the three databases of an installation from the scripts in db/.

#include <QString>

namespace db { class Connection; }

namespace data {

enum class DatabaseKind { Year, Events, Audit };

// The script text of a kind (schema, then procedures for the year database).
QString schemaScript(DatabaseKind kind);

// Creates the database at `path` (must not exist) owned by `user`, runs its
// scripts and grants every table, view, procedure and generator to the role
// DIARIO, given to the module's configured users.
void createDatabase(DatabaseKind kind, const QString& path, const QString& user, const QString& password);

// Creates the role DIARIO in an open database, grants it the database's
// objects and the rights to create, alter and drop tables (the run-time
// schema steps), and gives it to `users`. Nobody else gets anything.
void grantToRole(db::Connection& conn, const QStringList& users);

} // namespace data
