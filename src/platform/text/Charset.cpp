#include "Charset.h"

#include <QStringEncoder>

namespace text {

qsizetype firstUnencodable(const QString& s, const QString& charset)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() < 0x80) // plain ASCII fits every database charset here
        ++i;
    if (i == s.size())
        return -1;
    QStringEncoder enc(charset.toLatin1().constData());
    if (!enc.isValid())
        return -1; // an unknown charset: the server decides
    for (; i < s.size();) {
        const qsizetype n = (s[i].isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        enc.resetState();
        const QByteArray bytes = enc.encode(QStringView(s).mid(i, n)); // encodes only when converted
        if (enc.hasError())
            return i;
        i += n;
    }
    return -1;
}

QString characterAt(const QString& s, qsizetype pos)
{
    if (pos < 0 || pos >= s.size())
        return {};
    const qsizetype n = (s[pos].isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
    return s.mid(pos, n);
}

} // namespace text
