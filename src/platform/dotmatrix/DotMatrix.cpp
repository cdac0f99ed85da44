/*
 * Keeps each page as a vector of lines, and each line as a vector of glyphs placed in 1/120-inch
 * ticks, then turns the pages into plain text or ESC/P bytes. Text passes through semAcentos
 * before it is stored, so glyphs hold printable ASCII only. write always adds to the last page,
 * creating the first page through begin when none exists. It also deletes any glyphs it covers and
 * keeps each line sorted by x, which pageText and escp both depend on when they walk a line left
 * to right.
 */
#include "DotMatrix.h"
#include "platform/text/ArquivoSeguro.h"

#include <algorithm>
#include <cmath>

namespace dotmatrix {

namespace {

// Maps certain non-ASCII code points to ASCII replacements, some of them several characters long,
// and returns an empty string for everything else so that the caller can substitute "?".
QString plainForm(char32_t u)
{
    switch (u) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
        return QStringLiteral("-");
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: case 0xB4: case 0x60:
        return QStringLiteral("'");
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: case 0xAB: case 0xBB:
        return QStringLiteral("\"");
    case 0xA0: case 0x2002: case 0x2003: case 0x2007: case 0x2009: case 0x202F: case 0x09:
        return QStringLiteral(" ");
    case 0x2026: return QStringLiteral("...");
    case 0x2022: case 0xB7: return QStringLiteral("*");
    case 0xBA: return QStringLiteral("o");
    case 0xAA: return QStringLiteral("a");
    case 0xB0: return QStringLiteral("o");
    case 0xDF: return QStringLiteral("ss");
    case 0xC6: return QStringLiteral("AE");
    case 0xE6: return QStringLiteral("ae");
    case 0xD8: return QStringLiteral("O");
    case 0xF8: return QStringLiteral("o");
    case 0x20AC: return QStringLiteral("EUR");
    default: return {};
    }
}

} // namespace

QString semAcentos(const QString& s)
{
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark, for example "ã" into "a" plus a mark; the loop then drops the marks.
    const QString d = s.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(d.size());
    for (char32_t u : d.toUcs4()) {
        if (QChar::category(u) == QChar::Mark_NonSpacing)
            continue;
        if (u >= 0x20 && u < 0x7F) {
            out += QChar(char16_t(u));
            continue;
        }
        const QString p = plainForm(u);
        out += p.isEmpty() ? QStringLiteral("?") : p;
    }
    return out;
}

// Every font other than 'C' and 'E', including 'B', uses the 10-tick cell, so a column is always
// 10 ticks wide.
int pitchTicks(char font)
{
    switch (font) {
    case 'C': return 7;   // 17 cpi
    case 'E': return 20;  // 6 cpi
    default: return 10;   // 12 cpi
    }
}

Document::Document(int lines, int columns) : m_lines(lines), m_cols(columns) {}

void Document::begin()
{
    m_pages.clear();
    newPage();
}

void Document::newPage()
{
    m_pages.emplace_back(size_t(m_lines));
    if (onNewPage)
        onNewPage(*this, pageCount());
}

int Document::fits(int column, int endColumn, char font)
{
    // Measures the span in columns of the normal pitch and divides by the cell of `font`. For
    // example, column 1 up to 13 in 'C' gives 12 * 10 / 7 = 17 characters. A reversed span gives
    // 0.
    return std::max(0, (endColumn - column) * pitchTicks('N') / pitchTicks(font));
}

void Document::write(int line, int column, const QString& text, char font)
{
    if (m_pages.empty())
        begin();
    // Out-of-range lines and columns are dropped silently. A column past the right edge passes
    // this check but then yields n == 0 below.
    if (line < 1 || line > m_lines || column < 1)
        return;
    const QString t = semAcentos(text);
    const int w = pitchTicks(font);
    const int start = (column - 1) * pitchTicks('N');
    const int right = m_cols * pitchTicks('N');
    // n is capped by how many whole cells fit before the right edge. For example, column 5 in 'C'
    // on 96 columns gives start 40, right 960, and at most 920 / 7 = 131 characters.
    const int n = std::min(int(t.size()), std::max(0, (right - start) / w));
    if (n == 0)
        return;
    const int end = start + n * w;
    Line& l = m_pages.back()[size_t(line - 1)];
    // Removes every glyph whose cell overlaps [start, end), even when it overlaps only partly.
    // This is why writing over a field replaces it instead of interleaving with it.
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Glyph& g) { return g.x < end && g.x + pitchTicks(g.font) > start; }),
            l.end());
    // After the removal, no glyph lies inside the new span. Inserting the run at the first x >=
    // start therefore keeps the line sorted.
    auto at = std::lower_bound(l.begin(), l.end(), start, [](const Glyph& g, int x) { return g.x < x; });
    Line run;
    run.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        run.push_back({start + i * w, t[i], font});
    l.insert(at, run.begin(), run.end());
}

void Document::writeRight(int line, int column, int width, const QString& text, char font)
{
    const QString t = semAcentos(text);
    // Overflow prints as `width` stars. For example, width 5 with "1234567" gives "*****", while
    // "12" gives "   12".
    if (t.size() > width)
        write(line, column, QString(width, QLatin1Char('*')), font);
    else
        write(line, column, QString(width - t.size(), QLatin1Char(' ')) + t, font);
}

// The page is 0-based and the line is 1-based, unlike in write. Neither is checked here.
const std::vector<Document::Glyph>& Document::glyphs(int page, int line) const
{
    return m_pages[size_t(page)][size_t(line - 1)];
}

QString Document::pageText(int index) const
{
    QStringList out;
    for (const Line& l : m_pages[size_t(index)]) {
        // The line's grid is its narrowest pitch. A line that holds any 'C' glyph is therefore
        // spaced at 7 ticks per character.
        int grid = pitchTicks('N');
        for (const Glyph& g : l)
            grid = std::min(grid, pitchTicks(g.font));
        QString s;
        for (const Glyph& g : l) {
            // Rounds x onto the grid but never moves left of what is already written, so glyphs
            // keep their order. For example, x = 40 maps to column 6 on the 7-tick grid and to
            // column 4 on the 10-tick grid.
            const int col = std::max(int(std::lround(double(g.x) / grid)), int(s.size()));
            s += QString(col - s.size(), QLatin1Char(' ')) + g.c;
        }
        // Trailing blanks are removed here, including spaces that were explicitly written.
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        out << s;
    }
    return out.join(QLatin1Char('\n'));
}

QString Document::text() const
{
    QStringList pages;
    for (int i = 0; i < pageCount(); ++i)
        pages << pageText(i);
    // Each page after the first begins with a form feed on its own line.
    return pages.join(QStringLiteral("\n\f"));
}

namespace {

// Pitch and emphasis of `font`, everything stated so that no earlier line leaks in.
QByteArray selects(char font)
{
    switch (font) {
    case 'C': return QByteArray("\x1bW0\x1b" "F\x1bP\x0f");  // pica + condensed = 17 cpi
    case 'E': return QByteArray("\x12\x1b" "F\x1bM\x1bW1");  // elite, double width = 6 cpi
    case 'B': return QByteArray("\x12\x1bW0\x1bM\x1b" "E");
    default: return QByteArray("\x12\x1bW0\x1bM\x1b" "F");
    }
}

QByteArray position(int x)
{
    // Rounds half up to the nearest 1/60 inch. For example, x = 47 becomes 24, sent as low byte 24
    // then high byte 0.
    const int u = (x + 1) / 2;  // ESC $ counts 1/60 inch
    QByteArray b("\x1b$", 2);
    b += char(u % 256);
    b += char(u / 256);
    return b;
}

} // namespace

QByteArray Document::escp() const
{
    QByteArray out("\x1b@");           // reset
    out += "\x1b" "2";                 // 6 lines per inch
    out += "\x1b" "C";
    out += char(m_lines);              // page length in lines
    for (int p = 0; p < pageCount(); ++p) {
        for (const Line& l : m_pages[size_t(p)]) {
            // Font 0 matches no glyph, so the first printed glyph of each line selects its font
            // again and gets an absolute position.
            char font = 0;
            int next = -1;
            size_t last = l.size();
            // Trailing space glyphs are never sent, though spaces between characters still are.
            while (last > 0 && l[last - 1].c == QLatin1Char(' '))
                --last;
            for (size_t i = 0; i < last; ++i) {
                const Glyph& g = l[i];
                if (g.font != font) {
                    out += selects(g.font);
                    font = g.font;
                    next = -1;
                }
                if (g.x != next)
                    out += position(g.x);
                // Glyph characters are ASCII after semAcentos, so the conversion to Latin-1 keeps
                // them unchanged.
                out += char(g.c.toLatin1());
                next = g.x + pitchTicks(g.font);
            }
            out += "\r\n";
        }
        // Every page ends with a form feed, including the last one.
        out += "\f";
    }
    return out;
}

// A printer port is written straight; a file takes the old one's place only once whole.
bool Document::saveText(const QString& file, QString* erro) const
{
    // The text is ASCII after semAcentos, so the Latin-1 encoding writes exactly one byte per
    // character.
    return text::gravaInteiro(file, text().toLatin1(), erro);
}

bool Document::saveEscp(const QString& file, QString* erro) const
{
    return text::gravaInteiro(file, escp(), erro);
}

} // namespace dotmatrix
