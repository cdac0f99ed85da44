#pragma once
// The laid-out report: pages of placed items in millimetres.

#include "Report.h"

#include <QFont>
#include <QSizeF>
#include <memory>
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

struct Page {
    std::vector<Placed> items;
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
    std::vector<Page> pages;     // pages first, first + 1, ...
    std::vector<FontSpec> fonts;
    std::vector<QImage> images;
    // Pages before this one were written and let go (a streamed printout).
    int first = 0;
    int fontIndex(const FontSpec& f);
    int imageIndex(const QImage& img);
    // Pages laid out so far, let go ones included.
    int count() const { return first + int(pages.size()); }
    const Page& page(int index) const { return pages[size_t(index - first)]; }
    // The text of an item as printed on page `index` (page numbers resolved).
    QString textOf(const Placed& p, int index) const;
};

class Engine;

// The layout of a report page by page: each page is laid out when someone
// needs it, so a long book shows or writes its first page at once. The
// report and its rows must outlive the paginador.
class Paginador {
public:
    explicit Paginador(Report& r);
    // A list laid out beforehand, already complete.
    explicit Paginador(PageList complete);
    Paginador(Paginador&&) noexcept;
    Paginador& operator=(Paginador&&) noexcept;
    ~Paginador();

    // Lays out until page `index` is complete; false when the report ends before it.
    bool ate(int index);
    // Lays out one more page; false when the report is over.
    bool avanca();
    // Lays out what is left.
    void termina();
    bool terminou() const;
    // Pages laid out and complete so far.
    int prontas() const;
    // Stops here: what is laid out becomes the whole report.
    void interrompe();
    bool interrompido() const { return m_interrompido; }
    // Some page shows the number of pages ("Página 1 de 9"): nothing can be
    // written for good before the layout ends.
    bool mostraTotal() const { return m_mostraTotal; }
    const PageList& lista() const;
    // Lets go of the pages before `index` (already written).
    void solta(int index);
    // The whole report as one list.
    PageList tudo();

private:
    std::unique_ptr<Engine> m_engine;
    PageList m_pronta;           // a list given complete
    bool m_interrompido = false;
    bool m_mostraTotal = false;
};

// How much a printer-era "N cpi" face is widened (above 1) or narrowed from a
// fixed-pitch face of its size to reach its pitch; 1 for other faces.
double pitchScale(const FontSpec& f);
// Qt font for a printer-era font name at its pitch.
QFont qtFont(const FontSpec& f);
// `font`, narrowed when needed so that `text` wrapped in `box` (device
// pixels of `device`) takes no more lines than the box holds.
QFont fittingFont(const QFont& font, const QString& text, const QRectF& box, QPaintDevice* device);
// Lays the report out whole; `progress` gets the page count now and then and
// returns false to stop.
PageList layout(Report& r, const std::function<bool(int pages)>& progress = {});

} // namespace report
