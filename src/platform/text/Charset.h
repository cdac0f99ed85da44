#pragma once
// Which characters a database character set can hold.

#include <QString>

namespace text {

// Position of the first character of `s` that `charset` (a codec name such
// as "windows-1252") cannot represent, or -1 when all fit.
qsizetype firstUnencodable(const QString& s, const QString& charset);

// The character at `pos` (a whole surrogate pair when there is one).
QString characterAt(const QString& s, qsizetype pos);

} // namespace text
