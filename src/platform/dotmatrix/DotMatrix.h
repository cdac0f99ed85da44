#pragma once
// Character pages for dot-matrix printers: 66 lines x 96 columns written at
// (line, column) in N (normal, 12 cpi), B (bold, 12 cpi), C (compressed, 17 cpi)
// or E (expanded, 6 cpi); accents removed. Columns count in the default pitch
// (12 cpi); a compressed character takes 12/17 of a column, so fields written
// at their columns never run into each other. Output as plain text or Epson
// ESC/P; the preview is in DotMatrixPreview.h.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace dotmatrix {

// Only printable ASCII survives: accents are dropped, typographic dashes,
// quotes and spaces become their plain forms, anything else "?".
QString semAcentos(const QString& s);

// Horizontal positions are kept in 1/120 inch, where every pitch is whole.
constexpr int kTicksPerInch = 120;
int pitchTicks(char font);        // width of one character of `font`
inline int cpi(char font) { return kTicksPerInch / pitchTicks(font); }

class Document {
public:
    explicit Document(int lines = 66, int columns = 96);
    // Runs for every page that starts (page numbers from 1).
    std::function<void(Document&, int page)> onNewPage;
    void begin();                 // starts page 1
    void newPage();
    // Characters of `text` take the cells of `font` from `column`; what they
    // cover is replaced, what passes the right edge is dropped.
    void write(int line, int column, const QString& text, char font = 'N');
    // `text` right-aligned in `width` characters of `font` from `column`;
    // text wider than the slot prints as "*" fill, never into the next field.
    void writeRight(int line, int column, int width, const QString& text, char font = 'N');
    // How many characters of `font` fit from `column` up to, not into, `endColumn`.
    static int fits(int column, int endColumn, char font);
    int pageCount() const { return int(m_pages.size()); }
    int page() const { return pageCount(); }
    int lines() const { return m_lines; }
    int columns() const { return m_cols; }

    struct Glyph {
        int x = 0;       // left edge, 1/120 inch from the left margin
        QChar c;
        char font = 'N';
    };
    // The characters of a line (from 1) in left-to-right order.
    const std::vector<Glyph>& glyphs(int page, int line) const;

    // Plain text: each line on the grid of its narrowest pitch, trailing blanks removed.
    QString pageText(int index) const;  // lines joined by "\n"
    QString text() const;               // every page, split by form feeds
    QByteArray escp() const;            // Epson ESC/P, pitch chosen on every line
    // To a file (replaced only once whole) or a printer port; false with
    // the message for the user in `erro`.
    bool saveText(const QString& file, QString* erro = nullptr) const;
    bool saveEscp(const QString& file, QString* erro = nullptr) const;

private:
    using Line = std::vector<Glyph>;
    int m_lines, m_cols;
    std::vector<std::vector<Line>> m_pages;
};

} // namespace dotmatrix
