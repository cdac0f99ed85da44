/*
 * Converts numbers, dates and masked values to text and back the Delphi way, with a comma as
 * decimal point and a dot for thousands. formatFloat picks a section of the format, parse turns it
 * into a Section, and render rounds, trims and pads the digits inside that section's literal text.
 * The date helpers and formatMask stand apart from that path and share no state with it.
 */
#include "Formats.h"

#include <QStringList>
#include <cmath>

namespace text {

namespace {

// One parsed section: the literal text around the placeholders, the minimum integer digits, the
// decimals always shown and at most shown, and grouping; hasDigits is false for a section of text
// only.
struct Section {
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouping = false;
    bool hasDigits = false;
};

// Splits on ";" outside quotes.
QStringList sections(const QString& f)
{
    QStringList out;
    QString cur;
    QChar quote;
    // The open quote is remembered so that a ';' between quotes stays in the section; the quotes
    // are kept here for parse to strip.
    for (QChar c : f) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Section parse(const QString& f)
{
    Section s;
    bool inNumber = false, afterPoint = false, numberDone = false;
    QChar quote;
    // Text goes to the prefix until the first placeholder and to the suffix once the number ends,
    // where a later '0' or '#' is plain text. "#,##0.00" gives minInt 1, minDec 2, maxDec 2 and
    // grouping on; "0.0#" gives maxDec 2 and minDec 1.
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (numberDone || inNumber ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            if (inNumber) {
                numberDone = true;
                inNumber = false;
            }
            continue;
        }
        const bool digit = c == QLatin1Char('0') || c == QLatin1Char('#');
        // A '.' opens a number only when a placeholder follows it, and ',' or '.' count only
        // inside a number; a comma after the point does not turn grouping on.
        if (!numberDone && (digit || (inNumber && (c == QLatin1Char(',') || c == QLatin1Char('.'))) || (!inNumber && c == QLatin1Char('.') && i + 1 < f.size() && (f[i + 1] == QLatin1Char('0') || f[i + 1] == QLatin1Char('#'))))) {
            inNumber = true;
            s.hasDigits = s.hasDigits || digit;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                s.grouping = s.grouping || !afterPoint;
            else if (afterPoint) {
                ++s.maxDec;
                if (c == QLatin1Char('0'))
                    s.minDec = s.maxDec;
            } else if (c == QLatin1Char('0') || s.minInt > 0) {
                // every position from the first "0" on is shown
                if (c == QLatin1Char('0'))
                    ++s.minInt;
                else
                    ++s.minInt;
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            numberDone = true;
        }
        (numberDone ? s.suffix : s.prefix) += c;
    }
    return s;
}

QString render(const Section& s, double absValue)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    const double scale = std::pow(10.0, s.maxDec);
    // Rounds half up at maxDec; the 1e-9 nudge makes 2.675, held as 2.67499..., come out as
    // 268/100 = 2.68 with two decimals.
    const double rounded = std::floor(absValue * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', s.maxDec);
    QString intPart = digits, decPart;
    const int dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        decPart = digits.mid(dot + 1);
    }
    while (decPart.size() > s.minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // With no '0' in the integer part the lone zero goes, so "#.##" shows 0.5 as ",5".
    if (intPart == QLatin1String("0") && s.minInt == 0)
        intPart.clear();
    while (intPart.size() < s.minInt)
        intPart.prepend(QLatin1Char('0'));
    // Groups from the right in threes: "1234567" becomes "1.234.567".
    if (s.grouping && intPart.size() > 3) {
        QString g;
        int n = 0;
        for (int i = intPart.size() - 1; i >= 0; --i) {
            g.prepend(intPart[i]);
            if (++n % 3 == 0 && i > 0)
                g.prepend(QLatin1Char('.'));
        }
        intPart = g;
    }
    QString out = intPart;
    if (!decPart.isEmpty())
        out += QLatin1Char(',') + decPart;
    return s.prefix + out + s.suffix;
}

} // namespace

QString formatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    const QStringList secs = sections(format);
    const Section pos = parse(secs[0]);
    const double scale = std::pow(10.0, pos.maxDec);
    // Zero is judged after rounding at the first section's decimals: with "0.00", -0.004 counts as
    // zero, so it takes the third section when that is non-empty and otherwise shows "0,00" with
    // no minus.
    const bool zero = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) == 0;
    if (zero && secs.size() >= 3 && !secs[2].isEmpty())
        return render(parse(secs[2]), 0);
    // A non-empty second section gets the absolute value and carries its own signs; without one, a
    // minus goes before the first section's text.
    if (value < 0 && !zero) {
        if (secs.size() >= 2 && !secs[1].isEmpty())
            return render(parse(secs[1]), -value);
        return QLatin1Char('-') + render(pos, -value);
    }
    return render(pos, std::fabs(value));
}

QString dateToStr(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

bool strToDate(const QString& t, QDate& out)
{
    const QStringList parts = t.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    bool ok1, ok2, ok3;
    const int d = parts[0].trimmed().toInt(&ok1);
    const int m = parts[1].trimmed().toInt(&ok2);
    int y = parts[2].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || parts[2].trimmed().isEmpty())
        return false;
    // Years of up to two digits pivot at 50: "1/2/49" is 1 February 2049 and "1/2/50" is 1950. A
    // date such as 31/02 fails the QDate check and leaves `out` as it was.
    if (parts[2].trimmed().size() <= 2)
        y += y < 50 ? 2000 : 1900;
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

QString sqlDateMDY(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
QString sqlDateDMY(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QString formatMask(const QString& mask, const QString& value)
{
    QString chars = mask.section(QLatin1Char(';'), 0, 0);
    if (chars.startsWith(QLatin1Char('!')))
        chars.remove(0, 1);
    const QString mc = QStringLiteral("09#LlAaCc");
    QString out;
    int j = 0;
    // Each mask character takes the next value character or a space, and literals are copied, so
    // "!99/99/9999" with "0102" gives "01/02/" followed by four spaces.
    for (QChar m : chars) {
        if (mc.contains(m))
            out += j < value.size() ? value[j++] : QLatin1Char(' ');
        else
            out += m;
    }
    return out;
}

} // namespace text
