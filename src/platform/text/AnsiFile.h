#pragma once
// Text files in the Windows ANSI code page (Windows-1252), lines ended by
// CR LF, as the suite's other programs read them.

#include <QString>
#include <QStringList>

namespace text {

// Writes the lines, each followed by CR LF, in place of the old file only
// once all of them are on disk (text/ArquivoSeguro); false with the message
// for the user in `erro` when they could not be, the old file kept.
bool writeAnsiLines(const QString& path, const QStringList& lines, QString* erro = nullptr);
// The whole file decoded from Windows-1252 (line ends kept); empty when unreadable.
QString readAnsi(const QString& path);

} // namespace text
