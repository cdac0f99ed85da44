/*
 * Splits SQL scripts into statements and runs them in order. splitScript walks the text once,
 * copying quoted text verbatim, turning comments into whitespace and cutting at the current
 * terminator, which SET TERM can change. runScript skips setup statements, honours COMMIT and
 * wraps each failure with the failing statement.
 */
#include "Script.h"

#include "Connection.h"

namespace db {

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = script.size();
    int i = 0;
    // Trims each piece and drops empty ones, so ';;' adds nothing.
    auto flush = [&] {
        const QString s = cur.trimmed();
        if (!s.isEmpty())
            out << s;
        cur.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed quote takes the rest of the script and ends the loop.
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j + 1;
            // A comment leaves a newline or a blank so the words on either side do not join.
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            cur += QLatin1Char(' ');
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            const int step = int(term.size());
            const QString s = cur.trimmed();
            // The SET TERM statement is not emitted: in 'SET TERM ^ ;' the text before ';' is 'SET
            // TERM ^', so the terminator becomes '^' until 'SET TERM ; ^' switches it back.
            if (s.startsWith(QLatin1String("SET TERM"), Qt::CaseInsensitive)) {
                term = s.mid(8).trimmed();
                cur.clear();
            } else {
                flush();
            }
            i += step;
            continue;
        }
        // "SET TERM ^ ;" ends with the old terminator: handled when it is met
        cur += c;
        ++i;
    }
    flush();
    return out;
}

void runScript(Connection& conn, const QString& script)
{
    for (const QString& s : splitScript(script)) {
        // Only the first 40 characters are checked, in upper case; COMMIT must stand alone to be
        // recognised.
        const QString up = s.left(40).toUpper();
        if (up.startsWith(QLatin1String("CREATE DATABASE")) || up.startsWith(QLatin1String("SET SQL DIALECT"))
            || up.startsWith(QLatin1String("SET NAMES")))
            continue;
        if (up == QLatin1String("COMMIT") || up == QLatin1String("COMMIT WORK")) {
            if (conn.inTransaction())
                conn.commit();
            continue;
        }
        try {
            // outside a transaction each statement is committed on its own, as
            // isql does: a table must be committed before the next one uses it
            Transaction t(conn);
            conn.execute(s);
            t.commit();
        } catch (const DbError& e) {
            // The error keeps its SQL code and gains up to 300 characters of the failing
            // statement.
            throw DbError(e.text() + QStringLiteral("\n-- em: ") + s.left(300), e.sqlCode());
        }
    }
    if (conn.inTransaction())
        conn.commit();
}

} // namespace db
