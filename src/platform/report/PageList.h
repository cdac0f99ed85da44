#pragma once
// The laid-out report: pages of placed items in millimetres.

#include "Report.h"

#include <QFont>
#include <QSizeF>
#include <vector>

namespace report {

struct Placed {
    enum Kind : quint8 { Text, Line, Image } kind = Text;
    quint8 align = 0;            // Align
    quint8 line = 0;             // LineStyle
    bool wrap = false;
    bool numeric = false;        // a number: exports keep it as one
    bool pageNumber = false;     // text is a format resolved at output
    int font = 0;                // index into PageList::fonts
    int image = -1;              // index into PageList::images
    QRectF rect;                 // mm from the page's top-left corner
    QString text;
    double value = 0;
};

struct Page {
    std::vector<Placed> items;
};

struct PageList {
    QSizeF pageSize;             // mm
    std::vector<Page> pages;
    std::vector<FontSpec> fonts;
    std::vector<QImage> images;
    int fontIndex(const FontSpec& f);
    int count() const { return int(pages.size()); }
    // The text of an item as printed on page `index` (page numbers resolved).
    QString textOf(const Placed& p, int index) const;
};

// Qt font for a printer-era font name at its pitch.
QFont qtFont(const FontSpec& f);
// Lays the report out; `progress` gets the page count now and then and
// returns false to stop.
PageList layout(Report& r, const std::function<bool(int pages)>& progress = {});

} // namespace report
