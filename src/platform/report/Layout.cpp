/*
 * Lays out a report into pages of positioned items. Engine walks the records in phases: the
 * opening, one step per record, then the closing. In each step it prints bands, handles group
 * breaks, keeps running sums and starts new pages. The placed items go into a PageList, which
 * stores each distinct shape, font, image and repeated string once. Each page then holds only
 * small entries, its inline UTF-8 text and its numeric values. Paginador advances Engine one page
 * at a time, can stop it early, and can drop pages already consumed. layout() runs it to the end,
 * reporting progress along the way.
 */
#include "PageList.h"

#include "platform/text/Formats.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QHash>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <QRegularExpression>

namespace report {

QSizeF Report::pageSize() const
{
    // Sizes are in millimetres, portrait first; landscape swaps width and height.
    const QSizeF s = paper == Paper::A4 ? QSizeF(210, 297) : QSizeF(215.9, 279.4);
    return landscape ? s.transposed() : s;
}

Item textItem(const QString& text, double x, double y, double w, const FontSpec& font, Align align)
{
    Item it;
    it.text = text;
    // A zero height makes itemHeight use the font's line height, except for lines.
    it.rect = QRectF(x, y, w, 0);
    it.font = font;
    it.align = align;
    return it;
}

QString pageText(const QString& format, int page, int count)
{
    // "00" pads to two digits; "0" stands for the number as it is
    QString out;
    // Example: format "Page 00 of 0" with page 3 of 12 gives "Page 03 of 12". A run's length is
    // only a minimum width, so 12 is not cut to one digit, and any third run also shows the count.
    int which = 0; // first number field is the page, the second the count
    for (int i = 0; i < format.size();) {
        if (format[i] == QLatin1Char('0')) {
            int j = i;
            while (j < format.size() && format[j] == QLatin1Char('0'))
                ++j;
            const int n = which++ == 0 ? page : count;
            out += QStringLiteral("%1").arg(n, j - i, 10, QLatin1Char('0'));
            i = j;
        } else {
            out += format[i++];
        }
    }
    return out;
}

// Images compare by cacheKey, so copies of one QImage share a single slot.
int PageList::imageIndex(const QImage& img)
{
    // a logo on every page is one image
    for (int i = 0; i < int(images.size()); ++i)
        if (images[size_t(i)].cacheKey() == img.cacheKey())
            return i;
    images.push_back(img);
    return int(images.size()) - 1;
}

// Fonts are equal when name, size, bold and italic all match.
int PageList::fontIndex(const FontSpec& f)
{
    for (int i = 0; i < int(fonts.size()); ++i) {
        const FontSpec& g = fonts[size_t(i)];
        if (g.name == f.name && g.points == f.points && g.bold == f.bold && g.italic == f.italic)
            return i;
    }
    fonts.push_back(f);
    return int(fonts.size()) - 1;
}

namespace {
// Shared strings a list keeps at most: a long book's unique texts stay on their pages.
constexpr size_t kMaxShared = 65536;
// A shape's texts are tried against the shared ones this many times before
// those that seldom repeat (histories, figures) stay on their pages.
constexpr int kTries = 64;

template <class T>
void appendBytes(QByteArray& key, const T& v)
{
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}
} // namespace

// The key omits rect.y, so items that differ only in vertical position share one shape, and each
// page entry stores its own top.
int PageList::shapeIndex(const Placed& p)
{
    QByteArray key;
    key.reserve(32);
    appendBytes(key, p.kind);
    appendBytes(key, p.align);
    appendBytes(key, p.line);
    appendBytes(key, quint8((p.wrap ? 1 : 0) | (p.numeric ? 2 : 0) | (p.pageNumber ? 4 : 0)));
    appendBytes(key, p.font);
    appendBytes(key, p.image);
    appendBytes(key, p.rect.x);
    appendBytes(key, p.rect.w);
    appendBytes(key, p.rect.h);
    const auto it = m_shapeIndex.constFind(key);
    if (it != m_shapeIndex.constEnd())
        return it.value();
    // Entry.shape is a quint16, so indices must stay at or below 65535.
    if (shapes.size() > 0xFFFF)
        throw std::length_error("too many item shapes in a report");
    Placed shape;
    shape.kind = p.kind;
    shape.align = p.align;
    shape.line = p.line;
    shape.wrap = p.wrap;
    shape.numeric = p.numeric;
    shape.pageNumber = p.pageNumber;
    shape.font = p.font;
    shape.image = p.image;
    shape.rect = p.rect;
    shape.rect.y = 0;
    shapes.push_back(shape);
    // m_repeats runs parallel to shapes and holds one sharing counter per shape.
    m_repeats.emplace_back();
    m_shapeIndex.insert(key, int(shapes.size()) - 1);
    return int(shapes.size()) - 1;
}

int PageList::sharedIndex(const QString& t, int shape)
{
    Repeats& r = m_repeats[size_t(shape)];
    // After 64 tries, a shape whose texts matched less than half the time stops sharing. For
    // example, 31 hits in 64 tries gives 62 < 64, so its text goes inline; 32 hits keeps sharing.
    if (r.tries >= kTries && r.hits * 2 < r.tries)
        return -1;
    ++r.tries;
    const auto it = m_stringIndex.constFind(t);
    if (it != m_stringIndex.constEnd()) {
        ++r.hits;
        return it.value();
    }
    // The first sighting of a string counts as a try but not a hit; past the cap, new strings stay
    // inline.
    if (strings.size() >= kMaxShared)
        return -1;
    strings.push_back(t);
    m_stringIndex.insert(t, int(strings.size()) - 1);
    return int(strings.size()) - 1;
}

void PageList::add(const Placed& p, const QString& text)
{
    // A page must already be open.
    Page& pg = pages.back();
    Page::Entry e;
    e.shape = quint16(shapeIndex(p));
    // Top is kept in hundredths of a millimetre and clamped to 0..65535, so 12.345 mm becomes 1235
    // and anything past 655.35 mm is pinned.
    e.top = quint16(std::clamp(std::lround(p.rect.top() * 100), 0L, 65535L));
    const int shared = text.isEmpty() ? -1 : sharedIndex(text, e.shape);
    if (shared >= 0) {
        // A shared entry holds the kShared flag plus a string index. An inline entry holds only
        // its byte length, and items() recovers its offset by summing the lengths before it.
        e.text = Page::kShared | quint32(shared);
    } else {
        const QByteArray u = text.toUtf8();
        pg.text += u;
        e.text = quint32(u.size());
    }
    // Numeric values are pushed in entry order and read back in that same order by items().
    if (p.numeric)
        pg.values.push_back(p.value);
    pg.entries.push_back(e);
}

void PageList::closePage()
{
    if (pages.empty())
        return;
    Page& pg = pages.back();
    // Capacity is trimmed once a page is full, since bytes() counts capacity.
    pg.entries.shrink_to_fit();
    pg.values.shrink_to_fit();
    pg.text.squeeze();
}

std::vector<Placed> PageList::items(int index) const
{
    const Page& pg = page(index);
    std::vector<Placed> out;
    out.reserve(pg.entries.size());
    quint32 offset = 0;
    size_t value = 0;
    for (const Page::Entry& e : pg.entries) {
        // Entries must be read in order because inline offsets and the index into values are
        // running counts.
        Placed p = shapes[e.shape];
        p.rect.y = float(e.top / 100.0);
        if (e.text & Page::kShared) {
            p.shared = true;
            p.textOffset = e.text & ~Page::kShared;
            // For shared text, textOffset is the string index and textLength is in UTF-16 units,
            // not bytes.
            p.textLength = quint32(strings[p.textOffset].size());
        } else {
            p.textOffset = offset;
            p.textLength = e.text;
            offset += e.text;
        }
        if (p.numeric && value < pg.values.size())
            p.value = pg.values[value++];
        out.push_back(p);
    }
    return out;
}

QString PageList::rawText(const Placed& p, int index) const
{
    if (p.shared)
        return strings[p.textOffset];
    return QString::fromUtf8(page(index).text.constData() + p.textOffset, qsizetype(p.textLength));
}

QString PageList::textOf(const Placed& p, int index) const
{
    const QString t = rawText(p, index);
    // A page-number item stores its format, and the numbers are filled in at read time: 1-based
    // page and total count.
    return p.pageNumber ? pageText(t, index + 1, count()) : t;
}

QString PageList::linkAt(int index, double yMm) const
{
    if (index < first || index >= count())
        return QString();
    for (const Link& l : page(index).links)
        if (yMm >= l.top && yMm < l.bottom)
            return l.key;
    return QString();
}

QString PageList::allText(int index) const
{
    QStringList out;
    for (const Placed& p : items(index))
        if (p.kind == Placed::Text)
            out << textOf(p, index);
    return out.join(QLatin1Char('\n'));
}

qint64 PageList::bytes() const
{
    // An estimate of page memory built from container capacities, not from sizes.
    qint64 n = qint64(pages.capacity() * sizeof(Page));
    for (const Page& pg : pages)
        n += qint64(pg.entries.capacity() * sizeof(Page::Entry) + pg.values.capacity() * sizeof(double)) + pg.text.capacity();
    return n;
}

qint64 PageList::sharedBytes() const
{
    // a hash node holds a key and a value beside the vector's copy
    qint64 n = qint64(shapes.capacity() * sizeof(Placed)) + m_shapeIndex.size() * (32 + qint64(sizeof(QByteArray)) + 2 * qint64(sizeof(int)));
    for (const QString& t : strings)
        n += 2 * (qint64(sizeof(QString)) + 2 * t.capacity() + 16) + qint64(sizeof(int)) + 8;
    return n;
}

// Reads the digits just before the first "cpi", ignoring case: "Draft 17CPI" gives 17, and a bare
// "cpi" gives 0.
int cpiOf(const QString& name)
{
    const QString n = name.toLower();
    const int at = int(n.indexOf(QLatin1String("cpi")));
    if (at < 0)
        return 0;
    int s = at;
    while (s > 0 && n[s - 1].isDigit())
        --s;
    return n.mid(s, at - s).toInt();
}

double pitchScale(const FontSpec& f)
{
    const int cpi = cpiOf(f.name);
    if (cpi <= 0 || f.points <= 0)
        return 1.0;
    // a fixed-pitch face advances 0.6 em; stretch it to the printer's pitch
    const double natural = 0.6 * f.points;
    const double wanted = 72.0 / cpi;
    // For example, a 10 pt face at 10 cpi wants 7.2 pt per character against a natural 6.0 pt,
    // giving 1.2; the result is clamped to 0.25..4.
    return std::clamp(wanted / natural, 0.25, 4.0);
}

QFont qtFont(const FontSpec& f)
{
    const QString n = f.name.toLower();
    QFont q;
    const bool pitched = n.contains(QLatin1String("cpi"));
    if (pitched) {
        q.setFamily(QStringLiteral("Liberation Mono"));
        q.setStyleHint(QFont::Monospace);
    } else if (n.contains(QLatin1String("courier"))) {
        q.setFamily(QStringLiteral("Liberation Mono"));
        q.setStyleHint(QFont::Monospace);
    } else if (n.contains(QLatin1String("arial")) || n.contains(QLatin1String("helvetica"))) {
        q.setFamily(QStringLiteral("Liberation Sans"));
    } else if (n.contains(QLatin1String("times"))) {
        q.setFamily(QStringLiteral("Liberation Serif"));
    } else {
        q.setFamily(QStringLiteral("DejaVu Sans"));
    }
    q.setPointSizeF(f.points);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    // A name containing "cpi" without digits keeps the monospace family but gets no stretch.
    if (pitched && cpiOf(f.name) > 0)
        q.setStretch(std::clamp(int(std::lround(pitchScale(f) * 100)), 25, 400));
    return q;
}

namespace {

// Measures at 10 dots per millimetre.
class Measure {
public:
    // 10000 dots per metre is 10 dots per millimetre, so metrics divided by 10 are in millimetres.
    Measure() : m_img(8, 8, QImage::Format_RGB32) { m_img.setDotsPerMeterX(10000); m_img.setDotsPerMeterY(10000); }
    double lineHeight(const FontSpec& f)
    {
        // Line heights are cached per name, size and weight.
        const QString key = f.name + QString::number(f.points) + (f.bold ? QLatin1Char('b') : QLatin1Char('n'));
        auto it = m_lines.find(key);
        if (it != m_lines.end())
            return it.value();
        const double h = QFontMetricsF(qtFont(f), &m_img).height() / 10.0;
        m_lines.insert(key, h);
        return h;
    }
    double textHeight(const FontSpec& f, const QString& text, double widthMm, bool wrap)
    {
        QFontMetricsF fm(qtFont(f), &m_img);
        // A 1e7-dot height leaves the box unbounded downwards. The result is at least one line, so
        // empty text still takes a line.
        const QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * 10, 1e7), (wrap ? Qt::TextWordWrap : 0) | Qt::AlignLeft, text);
        return std::max(r.height() / 10.0, lineHeight(f));
    }

private:
    QImage m_img;
    QHash<QString, double> m_lines;
};

} // namespace

class Engine {
public:
    explicit Engine(Report& r) : m_r(r)
    {
        m_out.pageSize = r.pageSize();
        m_bottom = m_out.pageSize.height() - r.marginBottom - r.pageFooter.height;
    }

    bool done() const { return m_fase == Fase::Pronto; }
    PageList& out() { return m_out; }
    const PageList& out() const { return m_out; }
    // Pages no longer open to more items.
    int complete() const { return done() ? m_out.count() : std::max(0, m_out.count() - 1); }

    // One record (or the opening, or the closing); false once the report is over.
    bool step()
    {
        switch (m_fase) {
        case Fase::Inicio:
            newPage();
            if (!m_r.title.isEmpty())
                print(m_r.title);
            m_keys.assign(m_r.groups.size(), QString());
            m_headed.assign(m_r.groups.size(), false);
            m_bodyStarted = false;
            // Without a data source there is one pass with row -1; with zero rows the phase jumps
            // straight to the closing.
            m_total = m_r.rows ? m_r.rows->rowCount() : 1;
            m_row = m_r.rows ? 0 : -1;
            m_fase = m_total > 0 ? Fase::Registros : Fase::Fim;
            return true;
        case Fase::Registros:
            record();
            if (!m_r.rows || ++m_row >= m_total) {
                if (m_r.rows)
                    m_row = m_total - 1; // footers and summary see the last record
                m_fase = Fase::Fim;
            }
            return true;
        case Fase::Fim:
            // Group footers print innermost first, and only when a record was processed and that
            // group was headed.
            if (!m_first)
                for (size_t g = m_r.groups.size(); g-- > 0;)
                    if (m_headed[g])
                        print(m_r.groups[g].footer);
            print(m_r.summary);
            finishPage();
            m_out.closePage();
            m_fase = Fase::Pronto;
            return false;
        case Fase::Pronto:
            break;
        }
        return false;
    }

    // Stops at a page's end: what is laid out is the report.
    void stop()
    {
        if (m_fase == Fase::Pronto)
            return;
        if (m_out.count() > complete() && !m_out.pages.empty())
            m_out.pages.pop_back(); // the page being filled
        m_fase = Fase::Pronto;
    }

private:
    void record()
    {
        // group breaks, outermost first
        size_t broken = m_r.groups.size();
        // The first group whose key changed breaks, and so does every group inside it. For groups
        // [region, city], a new city in the same region breaks only city.
        for (size_t g = 0; g < m_r.groups.size(); ++g) {
            const QString k = keyOf(m_r.groups[g]);
            if (m_first || k != m_keys[g]) {
                broken = g;
                break;
            }
        }
        if (broken < m_r.groups.size()) {
            if (!m_first) {
                // footers close their group: they see its last record
                const int next = m_row--;
                for (size_t g = m_r.groups.size(); g-- > broken;)
                    if (m_headed[g])
                        print(m_r.groups[g].footer);
                m_row = next;
            }
            for (size_t g = broken; g < m_r.groups.size(); ++g) {
                m_keys[g] = keyOf(m_r.groups[g]);
                // Sums in the footers of broken groups restart at zero for the new group.
                resetSums(m_r.groups[g].footer);
                m_headed[g] = false;
            }
        }
        m_first = false;
        // The detail's beforePrint filter is applied here, and only records that pass get
        // headings, detail and sums.
        if (!m_r.detail.beforePrint || m_r.detail.beforePrint(row())) {
            // a group's heading waits for its first printed record, so a group
            // whose records are all left out leaves no heading alone on a page
            for (size_t g = 0; g < m_r.groups.size(); ++g) {
                if (m_headed[g])
                    continue;
                Group& grp = m_r.groups[g];
                // A group that asks for a new page does not get one before any body has printed,
                // so the first page is not left empty.
                if (grp.newPage && m_bodyStarted && !m_pageFresh)
                    newPage();
                if (grp.keepTogether && !m_pageFresh) {
                    // the whole group on a new page when it fits on one; a
                    // longer one at least starts with its first record
                    const double grupo = alturaDoGrupo(g);
                    const double pagina = m_bottom - m_r.marginTop - heightOf(m_r.pageHeader);
                    // The 1e-6 tolerance keeps rounding from pushing a band that fits exactly onto
                    // a new page.
                    if ((m_y + grupo > m_bottom + 1e-6 && grupo <= pagina)
                        || m_y + heightOf(grp.header) + heightOf(m_r.detail) > m_bottom)
                        newPage();
                }
                print(grp.header);
                m_headed[g] = true;
                m_bodyStarted = true;
            }
            print(m_r.detail);
            m_bodyStarted = true;
            accumulate();
        }
    }

    // The height of group `g` from the current record on: its header, one
    // detail a record up to its break, and its footer.
    double alturaDoGrupo(size_t g)
    {
        // m_row is moved forward to scan the group because keyOf and heightOf read the current
        // row; it is restored before returning.
        const int inicio = m_row;
        QStringList chaves;
        for (size_t i = 0; i <= g; ++i)
            chaves << keyOf(m_r.groups[i]);
        double h = heightOf(m_r.groups[g].header);
        const int n = m_r.rows ? m_r.rows->rowCount() : 0;
        for (; m_row < n; ++m_row) {
            bool mesmo = true;
            for (size_t i = 0; i <= g && mesmo; ++i)
                mesmo = keyOf(m_r.groups[i]) == chaves[int(i)];
            if (!mesmo)
                break;
            // Each record adds one detail height measured for that record, whether or not its
            // beforePrint would skip it.
            h += heightOf(m_r.detail);
        }
        m_row = std::max(inicio, m_row - 1); // the footer sees the group's last record
        h += heightOf(m_r.groups[g].footer);
        m_row = inicio;
        return h;
    }

    QString keyOf(const Group& g)
    {
        // A group's key function takes priority over its field; with no data source the key is
        // empty.
        if (g.key)
            return g.key(row());
        return m_r.rows ? row().asString(g.field) : QString();
    }

    Row row() const { return Row(m_r.rows.get(), m_row); }

    QString fieldText(const Item& it)
    {
        if (it.value)
            return it.value(row());
        if (!m_r.rows || it.field.isEmpty())
            return it.text;
        const Row r = row();
        const QVariant v = r.value(it.field);
        if (v.isNull())
            return QString();
        // A non-null number with a format goes through formatFloat; anything else uses the row's
        // display text.
        if (!it.format.isEmpty() && isNumber(v))
            return text::formatFloat(it.format, v.toDouble());
        return r.displayText(it.field);
    }

    double itemHeight(const Item& it, const QString& t)
    {
        // A stretching memo is never shorter than its declared height.
        if (it.kind == Item::Memo && it.stretch)
            return std::max(it.rect.height(), m_measure.textHeight(it.font, t, it.rect.width(), it.wrap));
        if (it.rect.height() > 0)
            return it.rect.height();
        return it.kind == Item::Line ? 0 : m_measure.lineHeight(it.font);
    }

    double heightOf(Band& b)
    {
        if (b.isEmpty())
            return 0;
        double h = b.height;
        for (const Item& it : b.items)
            if (it.kind == Item::Memo && it.stretch && (!it.visible || it.visible(row())))
                h = std::max(h, it.rect.top() + itemHeight(it, fieldText(it)));
        return h;
    }

    void resetSums(Band& b)
    {
        for (const Item& it : b.items)
            if (it.kind == Item::Sum)
                m_sums[&it] = 0;
    }

    void accumulate()
    {
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            const Item* item = it.key();
            if (!m_r.rows || item->field.isEmpty())
                continue;
            // Every registered sum, in every group footer and in the summary, takes the current
            // row's field value; a sum without a field stays at zero.
            it.value() += row().asFloat(item->field);
        }
    }

    void registerSums()
    {
        // Runs on the first band printed, before any record is accumulated, so each footer and
        // summary sum already has an entry.
        if (m_sumsReady)
            return;
        m_sumsReady = true;
        for (Group& g : m_r.groups)
            resetSums(g.footer);
        resetSums(m_r.summary);
    }

    void place(Band& b, double top)
    {
        for (const Item& it : b.items) {
            if (it.visible && !it.visible(row()))
                continue;
            // On later pieces of a split memo, only the memo is placed; the band's other items
            // appeared with the first piece.
            if (m_part.memo && m_part.onlyMemo && &it != m_part.memo)
                continue;
            Placed p;
            QString text;
            p.align = quint8(it.align);
            p.font = quint16(m_out.fontIndex(it.font));
            const double x = m_r.marginLeft + it.rect.left();
            const double y = top + it.rect.top();
            switch (it.kind) {
            case Item::Line:
                p.kind = Placed::Line;
                p.line = quint8(it.line);
                p.rect = QRectF(x, y, it.rect.width(), it.rect.height());
                break;
            case Item::Image:
                if (it.image.isNull())
                    continue;
                p.kind = Placed::Image;
                p.image = m_out.imageIndex(it.image);
                p.rect = QRectF(x, y, it.rect.width(), it.rect.height());
                break;
            case Item::PageNumber:
                p.pageNumber = true;
                text = it.text;
                // The format text is stored as is and becomes numbers in textOf.
                p.rect = QRectF(x, y, it.rect.width(), itemHeight(it, it.text));
                break;
            case Item::Sum: {
                const double v = m_sums.value(&it);
                text = it.format.isEmpty() ? QString::number(v) : text::formatFloat(it.format, v);
                p.numeric = true;
                p.value = v;
                p.rect = QRectF(x, y, it.rect.width(), itemHeight(it, text));
                break;
            }
            default: {
                text = &it == m_part.memo ? m_part.text : it.kind == Item::Label ? it.text : fieldText(it);
                p.wrap = it.kind == Item::Memo && it.wrap;
                // A field's number is kept beside its text, taken from its number callback or from
                // a numeric row value.
                if (it.kind == Item::Field && it.value && it.number) {
                    p.numeric = true;
                    p.value = it.number(row());
                } else if (it.kind == Item::Field && m_r.rows && !it.field.isEmpty() && !it.value) {
                    const QVariant v = row().value(it.field);
                    if (isNumber(v)) {
                        p.numeric = true;
                        p.value = v.toDouble();
                    }
                }
                p.rect = QRectF(x, y, it.rect.width(), itemHeight(it, text));
                break;
            }
            }
            m_out.add(p, text);
        }
    }

    // The band's stretching memo when it has one that shows for this record.
    const Item* stretchingMemo(Band& b)
    {
        for (const Item& it : b.items)
            if (it.kind == Item::Memo && it.stretch && (!it.visible || it.visible(row())))
                return &it;
        return nullptr;
    }

    // How much of `t` fits in `height` mm of `it`'s width, cut after a space when it can be.
    int fitting(const Item& it, const QString& t, double height)
    {
        int lo = 0, hi = int(t.size());
        while (lo < hi) {
            // Rounding mid up keeps the search moving when lo and hi differ by one.
            const int mid = (lo + hi + 1) / 2;
            if (m_measure.textHeight(it.font, t.left(mid), it.rect.width(), it.wrap) <= height + 1e-6)
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo < t.size()) {
            const int space = int(t.left(lo).lastIndexOf(QRegularExpression(QStringLiteral("\\s"))));
            // For example, if 13 characters of "alpha beta gamma" fit, the last space is at 10 and
            // the cut moves to 11, leaving "alpha beta ". A space at 0 is ignored.
            if (space > 0)
                lo = space + 1;
        }
        return lo;
    }

    // A band taller than a whole page: its memo goes on over as many pages as it takes.
    void printSplit(Band& b, const Item& memo)
    {
        QString rest = fieldText(memo);
        m_part = {&memo, QString(), false};
        while (true) {
            const double avail = m_bottom - m_y - memo.rect.top();
            const int n = rest.isEmpty() ? 0 : fitting(memo, rest, avail);
            // When nothing fits even on a fresh page, the rest is placed anyway so that the loop
            // ends.
            if (n >= rest.size() || (n == 0 && m_pageFresh)) {
                m_part.text = rest;
                const double h = std::max(b.height, memo.rect.top() + itemHeight(memo, rest));
                place(b, m_y);
                m_y += h;
                break;
            }
            // The first piece carries the band's other items, even when no memo text fits on this
            // page.
            if (n > 0 || !m_pageFresh) {
                m_part.text = rest.left(n);
                place(b, m_y);
                rest = rest.mid(n);
                m_part.onlyMemo = true;
            }
            // the new page's header is printed whole, not as a piece of the memo
            const Part emCurso = std::exchange(m_part, Part{});
            newPage();
            m_part = emCurso;
        }
        m_part = {};
        m_pageFresh = false;
    }

    void print(Band& b)
    {
        // The detail's filter was already applied in record.
        if (b.isEmpty() || (b.beforePrint && &b != &m_r.detail && !b.beforePrint(row())))
            return;
        registerSums();
        const double h = heightOf(b);
        if (m_y + h > m_bottom + 1e-6 && !m_pageFresh)
            newPage();
        // A band still too tall on a fresh page is split through its memo if it has one; otherwise
        // it is placed and runs past the bottom.
        if (m_y + h > m_bottom + 1e-6) {
            if (const Item* memo = stretchingMemo(b))
                return printSplit(b, *memo);
        }
        place(b, m_y);
        if (b.link && !m_out.pages.empty())
            if (QString key = b.link(row()); !key.isEmpty())
                m_out.pages.back().links.push_back({float(m_y), float(m_y + h), std::move(key)});
        m_y += h;
        m_pageFresh = false;
    }

    void finishPage()
    {
        if (m_out.pages.empty())
            return;
        if (!m_r.pageFooter.isEmpty())
            place(m_r.pageFooter, m_bottom);
    }

    void newPage()
    {
        finishPage();
        m_out.closePage();
        m_out.pages.emplace_back();
        m_y = m_r.marginTop;
        if (!m_r.pageHeader.isEmpty()) {
            place(m_r.pageHeader, m_y);
            m_y += heightOf(m_r.pageHeader);
        }
        // a group going on from the page before says again whose lines these are
        for (size_t g = 0; g < m_headed.size(); ++g) { // none headed before the first page
            Band& h = m_r.groups[g].header;
            if (m_r.groups[g].repeatHeader && m_headed[g] && !h.isEmpty() && (!h.beforePrint || h.beforePrint(row()))) {
                place(h, m_y);
                m_y += heightOf(h);
            }
        }
        // A fresh page holds only headers, so a band that does not fit is placed here instead of
        // starting yet another page.
        m_pageFresh = true;
    }

    enum class Fase { Inicio, Registros, Fim, Pronto } m_fase = Fase::Inicio;
    Report& m_r;
    PageList m_out;
    Measure m_measure;
    int m_row = -1;              // the record being printed
    double m_y = 0;
    double m_bottom = 0;
    bool m_pageFresh = false;
    bool m_sumsReady = false;
    int m_total = 0;             // records to print
    bool m_first = true;         // no record printed yet
    std::vector<QString> m_keys; // the groups' current keys
    QHash<const Item*, double> m_sums;
    std::vector<bool> m_headed;  // the group's heading is printed
    bool m_bodyStarted = false;
    // the part of a memo split over pages being placed
    struct Part {
        const Item* memo = nullptr;
        QString text;
        bool onlyMemo = false;
    } m_part;
};

PageList layout(Report& r, const std::function<bool(int)>& progress)
{
    Paginador p(r);
    int reported = 0;
    while (p.avanca())
        if (progress && p.prontas() / 50 > reported) {
            reported = p.prontas() / 50;
            if (!progress(p.prontas())) {
                p.interrompe();
                break;
            }
        }
    return p.tudo();
}

namespace {
// A page-number format with a second number: the page count.
bool showsCount(const QString& format)
{
    // Two runs of zeros separated by other characters: "0/0" matches, "Page 0" does not.
    static const QRegularExpression twoNumbers(QStringLiteral("0+[^0]+0+"));
    return format.contains(twoNumbers);
}

bool bandShowsCount(const Band& b)
{
    for (const Item& it : b.items)
        if (it.kind == Item::PageNumber && showsCount(it.text))
            return true;
    return false;
}
} // namespace

Paginador::Paginador(Report& r) : m_engine(std::make_unique<Engine>(r))
{
    m_mostraTotal = bandShowsCount(r.pageHeader) || bandShowsCount(r.pageFooter) || bandShowsCount(r.title)
                    || bandShowsCount(r.detail) || bandShowsCount(r.summary);
    for (const Group& g : r.groups)
        m_mostraTotal = m_mostraTotal || bandShowsCount(g.header) || bandShowsCount(g.footer);
}

// Wraps a list that is already laid out; there is no engine, so nothing advances.
Paginador::Paginador(PageList complete) : m_pronta(std::move(complete)) {}
Paginador::Paginador(Paginador&&) noexcept = default;
Paginador& Paginador::operator=(Paginador&&) noexcept = default;
Paginador::~Paginador() = default;

bool Paginador::ate(int index)
{
    // Advances until page index is complete; returns whether that page exists.
    while (prontas() <= index)
        if (!avanca())
            return prontas() > index;
    return true;
}

bool Paginador::avanca()
{
    if (!m_engine || m_engine->done())
        return false;
    // Steps until one more page is complete. The step that ends the report also returns true, and
    // the next call returns false.
    const int before = m_engine->complete();
    while (m_engine->step())
        if (m_engine->complete() > before)
            return true;
    return true; // the last page is complete now
}

void Paginador::termina()
{
    while (avanca()) {
    }
}

bool Paginador::terminou() const { return !m_engine || m_engine->done(); }

int Paginador::prontas() const { return m_engine ? m_engine->complete() : m_pronta.count(); }

void Paginador::interrompe()
{
    if (m_engine && !m_engine->done()) {
        m_engine->stop();
        m_interrompido = true;
    }
}

const PageList& Paginador::lista() const { return m_engine ? m_engine->out() : m_pronta; }

void Paginador::solta(int index)
{
    PageList& l = m_engine ? m_engine->out() : m_pronta;
    // Drops pages before index from memory; first keeps numbering absolute. For example, first 0
    // and index 10 erase ten pages and set first to 10.
    const int n = std::clamp(index - l.first, 0, int(l.pages.size()));
    if (n == 0)
        return;
    l.pages.erase(l.pages.begin(), l.pages.begin() + n);
    l.first += n;
}

PageList Paginador::tudo()
{
    termina();
    // The list is moved out, so this Paginador should not be read after this.
    return std::move(m_engine ? m_engine->out() : m_pronta);
}

} // namespace report
