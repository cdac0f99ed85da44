#pragma once
// Painting and exporting a laid-out report.

#include "PageList.h"

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Paints page `index` on a painter whose device has `dotsPerMm` dots per mm.
void paintPage(QPainter& p, const PageList& pages, int index, double dotsPerMm, const QString& highlight = {});

// The pages a printout or an export writes, one at a time: a list laid out
// whole, or a paginador laid out while writing, whose written pages may be
// let go so that a book of any length takes the memory of one page.
class PageSource {
public:
    PageSource(const PageList& pages);
    PageSource(Paginador& p, bool letGo = true);
    PageSource(std::function<const PageList*(int)> at, std::function<void(int)> written)
        : m_at(std::move(at)), m_written(std::move(written)) {}
    // The list holding page `index` once it is laid out; null past the last page.
    const PageList* at(int index) const { return m_at(index); }
    // Page `index` is written: the pages up to it may go.
    void written(int index) const
    {
        if (m_written)
            m_written(index);
    }

private:
    std::function<const PageList*(int)> m_at;
    std::function<void(int)> m_written;
};

// Told of each page painted (count: the pages known so far); returns false to stop.
using Progress = std::function<bool(int page, int count)>;
// Every page on a paged device (printer, PDF writer); pages from..to are 1-based, 0 = all.
// False when the device would not open.
bool paintAll(QPagedPaintDevice& device, PageSource pages, int from = 0, int to = 0, const Progress& progress = {});

// The exports replace the files they write only once every page is written
// and on disk (text/ArquivoSeguro): when they return false, the old files
// are as they were and `erro`, when given, holds the message for the user.
bool exportPdf(PageSource pages, const QString& file, const Progress& progress = {}, QString* erro = nullptr);
// One PNG per page: file "name.png" gives "name_001.png", ...
bool exportPng(PageSource pages, const QString& file, int dpi = 96, QString* erro = nullptr);
// One HTML file per page with navigation links "<<" and ">>".
bool exportHtml(PageSource pages, const QString& file, QString* erro = nullptr);
// One spreadsheet row per printed line; numbers stay numbers.
bool exportXlsx(PageSource pages, const QString& file, QString* erro = nullptr);
// Plain text, one line per printed line, pages split by a form feed.
bool exportText(PageSource pages, const QString& file, QString* erro = nullptr);
QString pageAsText(const PageList& pages, int index);

} // namespace report
