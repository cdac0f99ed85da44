#pragma once
// Delphi-compatible text conversions under the Brazilian locale.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace text {

// FormatFloat: up to three sections "positive;negative;zero"; "0" digit,
// "#" optional digit, "." decimal point (shown as ","), "," thousands
// grouping (shown as "."), quoted text kept as is.
QString formatFloat(const QString& format, double value);

// Short date "dd/mm/yyyy".
QString dateToStr(const QDate& d);
// Parses a short date; false when the text is no valid date.
bool strToDate(const QString& text, QDate& out);
// Literals spliced into SQL: "MM/DD/YYYY" and "DD.MM.YYYY".
QString sqlDateMDY(const QDate& d);
QString sqlDateDMY(const QDate& d);

// A value without literals shown through a Delphi edit mask
// ("!99999.99.99.99;0;_" turns 11111010000 into 11111.01.00.00).
QString formatMask(const QString& mask, const QString& value);

} // namespace text
