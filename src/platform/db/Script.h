#pragma once
// SQL scripts as isql reads them.

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Splits a script into statements; understands SET TERM, comments and quotes.
QStringList splitScript(const QString& script);
// Runs every statement of a script (CREATE DATABASE excluded) and commits:
// inside the active transaction (a COMMIT in the script commits it), else
// each statement in a transaction of its own.
void runScript(Connection& conn, const QString& script);

} // namespace db
