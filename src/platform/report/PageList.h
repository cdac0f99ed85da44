#pragma once
// The laid-out report: pages of placed items in millimetres.

#include "Report.h"

#include <QFont>
#include <QSizeF>
#include <vector>

namespace report {

// Compact: a long report holds millions of these.
struct Box {
    float x = 0, y = 0, w = 0, h = 0; // mm
    Box() = default;
    Box(const QRectF& r) : x(float(r.x())), y(float(r.y())), w(float(r.width())), h(float(r.height())) {}
    double left() const { return x; }
    double top() const { return y; }
    double width() const { return w; }
    double height() const { return h; }
    double right() const { return double(x) + w; }
    double bottom() const { return double(y) + h; }
};

struct Placed {
    enum Kind : quint8 { Text, Line, Image } kind = Text;
    quint8 align = 0;            // Align
    quint8 line = 0;             // LineStyle
    bool wrap = false;
    bool numeric = false;        // a number: exports keep it as one
    bool pageNumber = false;     // the text is a format resolved at output
    quint16 font = 0;            // index into PageList::fonts
    qint32 image = -1;           // index into PageList::images
    quint32 textOffset = 0;      // the text, in Page::text
    quint32 textLength = 0;
    Box rect;
    double value = 0;
};

// A band of a page that leads somewhere: its vertical extent and its key.
struct Link {
    float top = 0, bottom = 0; // mm
    QString key;
};

struct Page {
    std::vector<Placed> items;
    std::vector<Link> links;     // in printing order
    QString text;                // every item's text, one after the other
    void setText(Placed& p, const QString& t)
    {
        p.textOffset = quint32(text.size());
        p.textLength = quint32(t.size());
        text += t;
    }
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
    // The key of the band printed at `yMm` on page `index`; empty when none.
    QString linkAt(int index, double yMm) const;
};

// How much a printer-era "N cpi" face is widened (above 1) or narrowed from a
// fixed-pitch face of its size to reach its pitch; 1 for other faces.
double pitchScale(const FontSpec& f);
// Qt font for a printer-era font name at its pitch.
QFont qtFont(const FontSpec& f);
// `font`, narrowed when needed so that `text` wrapped in `box` (device
// pixels of `device`) takes no more lines than the box holds.
QFont fittingFont(const QFont& font, const QString& text, const QRectF& box, QPaintDevice* device);
// Lays the report out; `progress` gets the page count now and then and
// returns false to stop.
PageList layout(Report& r, const std::function<bool(int pages)>& progress = {});

} // namespace report
