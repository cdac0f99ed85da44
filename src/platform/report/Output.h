#pragma once
// Painting and exporting a laid-out report.

#include "PageList.h"

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Paints page `index` on a painter whose device has `dotsPerMm` dots per mm.
void paintPage(QPainter& p, const PageList& pages, int index, double dotsPerMm, const QString& highlight = {});
// Told of each page painted; returns false to stop.
using Progress = std::function<bool(int page, int count)>;
// Every page on a paged device (printer, PDF writer); pages from..to are 1-based, 0 = all.
void paintAll(QPagedPaintDevice& device, const PageList& pages, int from = 0, int to = 0, const Progress& progress = {});

bool exportPdf(const PageList& pages, const QString& file, const Progress& progress = {});
// One PNG per page: file "name.png" gives "name_001.png", ...
bool exportPng(const PageList& pages, const QString& file, int dpi = 96);
// One HTML file per page with navigation links "<<" and ">>".
bool exportHtml(const PageList& pages, const QString& file);
// One spreadsheet row per printed line; numbers stay numbers.
bool exportXlsx(const PageList& pages, const QString& file);
// Plain text, one line per printed line, pages split by a form feed.
bool exportText(const PageList& pages, const QString& file);
QString pageAsText(const PageList& pages, int index);

} // namespace report
