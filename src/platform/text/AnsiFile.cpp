#include "AnsiFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace text {

bool writeAnsiLines(const QString& path, const QStringList& lines)
{
    // characters the code page lacks become '?'
    QStringEncoder encode("windows-1252");
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += encode(l);
        bytes += "\r\n";
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size() && f.commit();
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
