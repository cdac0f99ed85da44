#pragma once
// The chart of accounts: saving a corrected title, the rows' colours.

#include "data/Udados.h"

#include <QString>
#include <QVariant>

namespace plano {
// Posts the row in edit and applies the chart's changes inside the shared
// transaction (no error limit); not written when a row failed (it stays in
// the log, with its message, and no transaction is left open).
data::Gravacao salva(data::Tdm& dm);
// Cancels the row in edit and discards the changes.
void cancela(data::Tdm& dm);
// Text colour, bold italic and background of a chart row.
QVariant estilo(const QString& balco, const QString& titco, bool synthetic, int role);
} // namespace plano
