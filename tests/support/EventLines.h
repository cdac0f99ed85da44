#pragma once
// Test scaffolding, not a product feature: journal lines made from the
// events table the straightforward way (each group's SQL run on the year's
// database with the period spliced after its last WHERE, one line per result
// row on the group's side), standing in for the generation screens.

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace testing {

struct EventLine {
    QString evento, grupo, balco, vingrupo, vincodigo;
    int ug = 0;
    QDate data;
    double debit = 0, credit = 0;
};

// `sql` with "dateColumn >= from AND dateColumn <= to" spliced after its last
// WHERE; unchanged when there is no date column or no WHERE.
QString withPeriod(const QString& sql, const QString& dateColumn, const QDate& from, const QDate& to);

// The lines of every group of the events of a kind ("I", "D", "F") over the
// period. Lines whose result has no DTLAN are dated `from`, or `to` for the
// final events. Throws when a group's result lacks
// a column the contract asks for.
QList<EventLine> eventLines(db::Connection& year, db::Connection& events, const QString& kind, const QDate& from, const QDate& to);

// The opening of the current accounts: a debit of each bank account's
// opening balance, and per vínculo a credit of their total to 24320000000
// with the entity of the vínculo's last account.
QList<EventLine> currentAccountOpening(db::Connection& year, const QDate& date);

// Appends the lines to CONDIA_TCE with the kind of entry `ie` and commits.
void appendLines(db::Connection& year, const QList<EventLine>& lines, int ie);

} // namespace testing
