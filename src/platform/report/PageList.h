#pragma once
// The laid-out report: pages of placed items in millimetres.

#include "Report.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QSizeF>
#include <memory>
#include <vector>

namespace report {

// A box in millimetres.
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

// An item as placed on a page. Pages keep them compact (see Page); a page's
// items are read whole with PageList::items.
struct Placed {
    enum Kind : quint8 { Text, Line, Image } kind = Text;
    quint8 align = 0;            // Align
    quint8 line = 0;             // LineStyle
    bool wrap = false;
    bool numeric = false;        // a number: exports keep it as one
    bool pageNumber = false;     // the text is a format resolved at output
    bool shared = false;         // the text is PageList::strings[textOffset]
    quint16 font = 0;            // index into PageList::fonts
    qint32 image = -1;           // index into PageList::images
    quint32 textOffset = 0;      // the text: UTF-8 bytes in Page::text, or a shared string
    quint32 textLength = 0;
    Box rect;
    double value = 0;
};

// A band of a page that leads somewhere: its vertical extent and its key.
struct Link {
    float top = 0, bottom = 0; // mm
    QString key;
};

// A page holds, per item, its shape (kind, font, alignment, x, width and
// height, shared by every item placed alike: a detail band's field has one),
// its top and its text, written one after the other; texts that repeat
// (labels, account titles) are shared by the whole list, the others kept as
// UTF-8; the figures of numeric items in their own row.
struct Page {
    struct Entry {
        quint16 shape = 0;       // index into PageList::shapes
        quint16 top = 0;         // 1/100 mm
        quint32 text = 0;        // the inline text's length, or kShared | a shared string's index
    };
    static constexpr quint32 kShared = 0x80000000u;
    std::vector<Entry> entries;
    QByteArray text;             // the inline texts, one after the other
    std::vector<double> values;  // the numeric items' figures, in order
    std::vector<Link> links;     // in printing order
};

struct PageList {
    QSizeF pageSize;             // mm
    std::vector<Page> pages;     // pages first, first + 1, ...
    std::vector<FontSpec> fonts;
    std::vector<QImage> images;
    std::vector<Placed> shapes;  // what items placed alike share (no text, no top, no value)
    std::vector<QString> strings; // texts that repeat
    // Pages before this one were written and let go (a streamed printout).
    int first = 0;
    int fontIndex(const FontSpec& f);
    int imageIndex(const QImage& img);
    // Pages laid out so far, let go ones included.
    int count() const { return first + int(pages.size()); }
    const Page& page(int index) const { return pages[size_t(index - first)]; }
    // The items of page `index`, in the order placed.
    std::vector<Placed> items(int index) const;
    // Places `p` with its text on the last page.
    void add(const Placed& p, const QString& text);
    // The text of an item as printed on page `index` (page numbers resolved).
    QString textOf(const Placed& p, int index) const;
    // The key of the band printed at `yMm` on page `index`; empty when none.
    QString linkAt(int index, double yMm) const;
    // The text as placed on page `index`: a page number's format unresolved.
    QString rawText(const Placed& p, int index) const;
    // Every text of page `index`, one a line.
    QString allText(int index) const;
    // Frees the room the last page has over what it holds.
    void closePage();
    // Bytes the pages kept take (their items and texts), and the shared shapes and strings.
    qint64 bytes() const;
    qint64 sharedBytes() const;

private:
    int shapeIndex(const Placed& p);
    int sharedIndex(const QString& t, int shape);
    QHash<QByteArray, int> m_shapeIndex;
    QHash<QString, int> m_stringIndex;
    struct Repeats {
        int tries = 0, hits = 0;
    };
    std::vector<Repeats> m_repeats; // per shape: how often its texts repeat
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

// Characters to the inch of a printer-era face name ("Roman 20cpi"), 0 when none.
int cpiOf(const QString& name);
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
