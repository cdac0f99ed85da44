#pragma once
// Text files in the Windows ANSI code page (Windows-1252), lines ended by
// CR LF, as the suite's other programs read them.

#include <QString>
#include <QStringList>

namespace text {

// Writes the lines, each followed by CR LF; false when the file cannot be written.
bool writeAnsiLines(const QString& path, const QStringList& lines);
// The whole file decoded from Windows-1252 (line ends kept); empty when unreadable.
QString readAnsi(const QString& path);

} // namespace text
