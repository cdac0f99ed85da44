#pragma once
// Character pages for dot-matrix printers: 66 lines x 96 columns written at
// (line, column) in N (normal), B (bold) or C (compressed); accents removed.
// Output as plain text or Epson ESC/P; the preview is in DotMatrixPreview.h.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace dotmatrix {

QString semAcentos(const QString& s);

class Document {
public:
    explicit Document(int lines = 66, int columns = 96);
    // Runs for every page that starts (page numbers from 1).
    std::function<void(Document&, int page)> onNewPage;
    void begin();                 // starts page 1
    void newPage();
    void write(int line, int column, const QString& text, char font = 'N');
    int pageCount() const { return int(m_pages.size()); }
    int page() const { return pageCount(); }
    int lines() const { return m_lines; }
    int columns() const { return m_cols; }
    QString pageText(int index) const;  // lines joined by "\n", trailing blanks removed
    QString text() const;               // every page, split by form feeds
    QByteArray escp() const;            // Epson ESC/P
    bool saveText(const QString& file) const;
    bool saveEscp(const QString& file) const;

private:
    struct Cell {
        QChar c = QLatin1Char(' ');
        char font = 'N';
    };
    int m_lines, m_cols;
    std::vector<std::vector<Cell>> m_pages;
};

} // namespace dotmatrix
