/*
 * Writes and reads whole text files in Windows-1252. Lines are encoded, joined with CR LF and
 * saved at once through `gravaInteiro`; reading decodes the whole file.
 */
#include "AnsiFile.h"
#include "ArquivoSeguro.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace text {

bool writeAnsiLines(const QString& path, const QStringList& lines, QString* erro)
{
    // characters the code page lacks become '?'
    QStringEncoder encode("windows-1252");
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += encode(l);
        // The last line gets CR LF too, and an empty list writes an empty file.
        bytes += "\r\n";
    }
    return gravaInteiro(path, bytes, erro);
}

QString readAnsi(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder decode("windows-1252");
    return decode(f.readAll());
}

} // namespace text
