#include "DotMatrix.h"

#include <QFile>

namespace dotmatrix {

QString semAcentos(const QString& s)
{
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.unicode() < 128 ? c : QLatin1Char('?');
    return out;
}

Document::Document(int lines, int columns) : m_lines(lines), m_cols(columns) {}

void Document::begin()
{
    m_pages.clear();
    newPage();
}

void Document::newPage()
{
    m_pages.emplace_back(size_t(m_lines * m_cols));
    if (onNewPage)
        onNewPage(*this, pageCount());
}

void Document::write(int line, int column, const QString& text, char font)
{
    if (m_pages.empty())
        begin();
    if (line < 1 || line > m_lines)
        return;
    const QString t = semAcentos(text);
    auto& page = m_pages.back();
    for (int i = 0; i < t.size(); ++i) {
        const int col = column + i;
        if (col < 1 || col > m_cols)
            break;
        page[size_t((line - 1) * m_cols + col - 1)] = {t[i], font};
    }
}

QString Document::pageText(int index) const
{
    QStringList out;
    const auto& page = m_pages[size_t(index)];
    for (int l = 0; l < m_lines; ++l) {
        QString line;
        for (int c = 0; c < m_cols; ++c)
            line += page[size_t(l * m_cols + c)].c;
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

QString Document::text() const
{
    QStringList pages;
    for (int i = 0; i < pageCount(); ++i)
        pages << pageText(i);
    return pages.join(QStringLiteral("\n\f"));
}

QByteArray Document::escp() const
{
    QByteArray out("\x1b@"); // reset
    for (int p = 0; p < pageCount(); ++p) {
        const auto& page = m_pages[size_t(p)];
        for (int l = 0; l < m_lines; ++l) {
            char font = 'N';
            int last = m_cols;
            while (last > 0 && page[size_t(l * m_cols + last - 1)].c == QLatin1Char(' '))
                --last;
            for (int c = 0; c < last; ++c) {
                const Cell& cell = page[size_t(l * m_cols + c)];
                if (cell.font != font) {
                    if (font == 'B') out += "\x1b" "F";      // bold off
                    if (font == 'C') out += "\x12";          // compressed off
                    if (cell.font == 'B') out += "\x1b" "E"; // bold on
                    if (cell.font == 'C') out += "\x0f";     // compressed on
                    font = cell.font;
                }
                out += char(cell.c.toLatin1());
            }
            if (font == 'B') out += "\x1b" "F";
            if (font == 'C') out += "\x12";
            out += "\r\n";
        }
        out += "\f";
    }
    return out;
}

bool Document::saveText(const QString& file) const
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text().toLatin1());
    return true;
}

bool Document::saveEscp(const QString& file) const
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(escp()) >= 0;
}

} // namespace dotmatrix
