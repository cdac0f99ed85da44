#pragma once
// Creation of the three databases of an installation from the scripts in db/.

#include <QString>

namespace db { class Connection; }

namespace data {

enum class DatabaseKind { Year, Events, Audit };

// The script text of a kind (schema, then procedures for the year database).
QString schemaScript(DatabaseKind kind);

// Creates the database at `path` (must not exist) owned by `user`, runs its
// scripts and grants every table, view, procedure and generator to PUBLIC so
// that the module's other users can work on it.
void createDatabase(DatabaseKind kind, const QString& path, const QString& user, const QString& password);

// Grants the objects of an open database, and the rights to create, alter
// and drop tables, to PUBLIC.
void grantToPublic(db::Connection& conn);

} // namespace data
