/*
 * Writes a PDF 1.4 file one page at a time. abre() opens the output and writes the header. Each
 * pagina() call turns one laid-out page of a PageList into a compressed content stream and a page
 * object. fecha() then adds the font, resource, page-tree, catalog and information objects, the
 * cross-reference table and the trailer. Objects 1 to 4 are reserved at the start and written
 * last; objeto() hands out later numbers, and comeca() records each object's byte offset from
 * m_pos, which escreve() advances. Text is converted to WinAnsi and measured with the built-in
 * width tables, so the standard faces need no embedding.
 */
#include "PdfLeve.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace report {

namespace pdfleve {

namespace {

// WinAnsi codes 0x80..0x9F and the characters they stand for (0: none).
constexpr char16_t kAltos[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The oblique Helvetica faces share the upright tables, and the Courier faces fall to the default;
// a null result tells units() to count 600 per byte.
const quint16* widthsOf(Face f)
{
    switch (f) {
    case Helvetica: case HelveticaOblique: return helvetica;
    case HelveticaBold: case HelveticaBoldOblique: return helveticaBold;
    case TimesRoman: return times;
    case TimesBold: return timesBold;
    case TimesItalic: return timesItalic;
    case TimesBoldItalic: return timesBoldItalic;
    default: return nullptr; // Courier: every character 600
    }
}

// Width of `b` in 1/1000 em.
double units(QByteArrayView b, const quint16* w)
{
    // With no table, "abc" measures 3 × 600 = 1800 units.
    if (!w)
        return 600.0 * double(b.size());
    double u = 0;
    for (char c : b) {
        const auto k = quint8(c);
        // Tables start at code 32, hence the offset, and control bytes add nothing. The quint8
        // cast keeps codes 0x80..0xFF positive, so they index entries 96..223.
        u += k >= 32 ? w[k - 32] : 0;
    }
    return u;
}

// Used by wrap's hyphen rule: ASCII letters and codes from 0xC0 up, except 0xD7 and 0xF7.
bool isLetter(quint8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

} // namespace

const char* faceName(Face f)
{
    // Indexed by Face, so the order must match the enum, and `f` must be below Faces.
    static const char* const names[Faces] = {
        "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
        "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
    };
    return names[f];
}

Face faceOf(const FontSpec& f)
{
    const QString n = f.name.toLower();
    // Courier names are tested before Times ones, so a name with both "mono" and "serif" gets
    // Courier; any other name gets Helvetica.
    int base = Helvetica;
    if (n.contains(QLatin1String("cpi")) || n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono")))
        base = Courier;
    else if (n.contains(QLatin1String("times")) || n.contains(QLatin1String("serif")) || n.contains(QLatin1String("roman")))
        base = TimesRoman;
    // Each family's four faces are consecutive in the order regular, bold, oblique, bold-oblique:
    // a bold italic Times gives TimesRoman + 3 = TimesBoldItalic.
    return Face(base + (f.bold ? 1 : 0) + (f.italic ? 2 : 0));
}

// Only names where cpiOf finds a pitch are scaled, e.g. a pitchScale of 0.604 becomes 60; the
// result is clamped to 25..400.
int scalingOf(const FontSpec& f)
{
    // as the screen font is stretched, to the whole percent
    return cpiOf(f.name) > 0 ? std::clamp(int(std::lround(pitchScale(f) * 100)), 25, 400) : 100;
}

QByteArray winAnsi(QStringView text)
{
    // Composition runs only when a combining mark (U+0300..U+036F) appears, so plain text skips
    // the normalization.
    QString composed;
    for (QChar c : text)
        if (c.unicode() >= 0x300 && c.unicode() < 0x370) {
            // an accent typed after its letter: the letter with its accent is in WinAnsi
            composed = text.toString().normalized(QString::NormalizationForm_C);
            // `text` is a view, so it is pointed at `composed`, which lives until the function
            // returns.
            text = composed;
            break;
        }
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Line feeds are kept so that wrap() and the unwrapped path in pagina() can split lines on
        // them.
        if (c == '\n') {
            out += '\n';
        } else if (c < 0x20) {
            out += ' ';
        } else if (c < 0x7F || (c >= 0xA0 && c <= 0xFF)) {
            // Below 0x7F and in 0xA0..0xFF, WinAnsi codes equal the Unicode values, so the
            // character is copied as one byte.
            out += char(c);
        } else if (QChar::isHighSurrogate(c)) {
            out += '?';
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        } else {
            // Reverse lookup: the position of the match gives the code, e.g. a match at position 2
            // gives 0x82. Anything not found becomes '?'.
            const auto* hit = std::find(std::begin(kAltos), std::end(kAltos), c);
            out += hit != std::end(kAltos) && c != 0 ? char(0x80 + (hit - std::begin(kAltos))) : '?';
        }
    }
    return out;
}

// For example, 1800 units at 10 pt and 50 percent give 1800 × 10 / 1000 × 0.5 = 9 points.
double widthOf(QByteArrayView bytes, Face f, double points, int scaling)
{
    return units(bytes, widthsOf(f)) * points / 1000.0 * scaling / 100.0;
}

std::vector<QByteArray> wrap(const QByteArray& text, double width, Face f, double points, int scaling)
{
    const quint16* w = widthsOf(f);
    // Converts the width from points back to table units, so lines are compared against raw sums:
    // 100 pt at 10 pt and 100% gives 10000. The 1e-6 lets a line that exactly fills the width
    // still fit.
    const double limite = width / (points / 1000.0 * scaling / 100.0) + 1e-6; // in 1/1000 em
    std::vector<QByteArray> out;
    // Each paragraph is wrapped on its own, and an empty one still yields one empty line.
    for (const QByteArray& paragrafo : text.split('\n')) {
        const QByteArrayView par(paragrafo);
        // a segment runs up to and including a break: its spaces, or a hyphen before a letter
        qsizetype inicio = 0;  // current line
        qsizetype fim = 0;     // end of the line's last segment, spaces included
        double cheio = 0;      // width of the line up to `fim`
        // Closes the line from `inicio` to `ate`, dropping its trailing spaces.
        auto fecha = [&](qsizetype ate) {
            QByteArrayView l = par.sliced(inicio, ate - inicio);
            while (!l.isEmpty() && l.back() == ' ')
                l.chop(1);
            out.push_back(l.toByteArray());
        };
        qsizetype i = 0;
        while (i < par.size()) {
            qsizetype j = i;
            // The segment ends at a space or at a hyphen followed by a letter, so "co-op" can
            // break after its hyphen, while "-5" or "a - b" do not break at the hyphen.
            while (j < par.size() && par[j] != ' ' && !(par[j] == '-' && j + 1 < par.size() && isLetter(quint8(par[j + 1]))))
                ++j;
            // The hyphen stays at the end of the segment, so the line breaks after it.
            if (j < par.size() && par[j] == '-')
                ++j;
            const double palavra = units(par.sliced(i, j - i), w);
            qsizetype k = j;
            while (k < par.size() && par[k] == ' ')
                ++k;
            // Only the word is tested against the limit, not its trailing spaces, so spaces may
            // hang past the edge. The fim > inicio test keeps a line from closing empty, so an
            // over-wide word stands alone.
            if (fim > inicio && cheio + palavra > limite) {
                fecha(fim);
                inicio = i;
                cheio = 0;
            }
            // Trailing spaces count toward the width, because any next word on this line follows
            // them.
            cheio += palavra + units(par.sliced(j, k - j), w);
            fim = k;
            i = k;
        }
        // The last line of each paragraph is always closed here, even when it is empty.
        fecha(par.size());
    }
    return out;
}

} // namespace pdfleve

using namespace pdfleve;

namespace {

// About 2.835 points per millimetre.
constexpr double kPt = 72.0 / 25.4; // points a millimetre

// Appends `v` with at most two decimals.
void num(QByteArray& b, double v)
{
    char buf[32];
    // Rounds to hundredths, then strips trailing zeros and the dot: 12.50 is written "12.5" and
    // 3.00 is written "3".
    auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 100) / 100, std::chars_format::fixed, 2);
    char* e = r.ptr;
    while (e > buf && e[-1] == '0')
        --e;
    if (e > buf && e[-1] == '.')
        --e;
    // Output that trims to nothing or to "-0" is written as 0; e.g. -0.001 formats as "-0.00" and
    // trims to "-0".
    if (e == buf || (e - buf == 2 && buf[0] == '-' && buf[1] == '0'))
        b += '0';
    else
        b.append(buf, e - buf);
}

// Writes a PDF literal string: parentheses and backslashes are escaped, and other bytes are copied
// as they are.
void str(QByteArray& b, QByteArrayView s)
{
    b += '(';
    for (char c : s) {
        if (c == '(' || c == ')' || c == '\\')
            b += '\\';
        b += c;
    }
    b += ')';
}

} // namespace

PdfLeve::PdfLeve() = default;

PdfLeve::~PdfLeve() = default;

bool PdfLeve::abre(const QString& file, QSizeF pageMm)
{
    m_file = std::make_unique<text::ArquivoSeguro>(file);
    if (!m_file->ok())
        return false;
    // Millimetres become points: an A4 width of 210 mm is about 595.28 pt.
    m_page = pageMm * kPt;
    m_pos = 0;
    // Entry 0 heads the xref free list. Numbers 1 to 4 are reserved so that pages can refer to 2
    // (parent) and 3 (resources) before fecha() writes them.
    m_offsets.assign(5, 0); // 1 catalog, 2 page tree, 3 resources, 4 information
    m_pages.clear();
    m_usedFaces.assign(Faces, false);
    m_images.clear();
    // By PDF convention, the comment line of non-ASCII bytes marks the file as binary.
    escreve("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    return m_file->ok();
}

// The offset is a placeholder until comeca() records the real one.
int PdfLeve::objeto()
{
    m_offsets.push_back(0);
    return int(m_offsets.size()) - 1;
}

void PdfLeve::comeca(int obj)
{
    // Must be called just before the object's bytes, so that the xref offset points at "N 0 obj".
    m_offsets[size_t(obj)] = m_pos;
    escreve(QByteArray::number(obj) + " 0 obj\n");
}

void PdfLeve::escreve(const QByteArray& b)
{
    m_file->escreve(b);
    // Offsets come from this running count, not from the file.
    m_pos += b.size();
}

const PdfLeve::Fonte& PdfLeve::fonte(const FontSpec& f)
{
    // Fonts are cached by name, size, bold and italic.
    const QString key = f.name + QLatin1Char('|') + QString::number(f.points) + (f.bold ? QLatin1Char('b') : QLatin1Char('-'))
                        + (f.italic ? QLatin1Char('i') : QLatin1Char('-'));
    auto it = m_fontes.find(key);
    if (it != m_fontes.end())
        return it.value();
    // lines stand where the painter put them on its 300 dpi page
    if (m_medida.isNull()) {
        // Created once: 11811 dots per metre is 300 dpi, so the metrics come in 300 dpi pixels.
        m_medida = QImage(8, 8, QImage::Format_RGB32);
        m_medida.setDotsPerMeterX(11811);
        m_medida.setDotsPerMeterY(11811);
    }
    const QFontMetricsF fm(qtFont(f), &m_medida);
    Fonte n;
    n.face = faceOf(f);
    // the painter set type at whole pixels of its 300 dpi page: so do we, so
    // that lines break and amounts land where they always did
    n.points = std::max(1.0, std::round(f.points * 300 / 72)) * 72 / 300;
    n.scaling = scalingOf(f);
    // Pixels are divided by 11.811 px per mm to give millimetres.
    n.ascent = fm.ascent() / 11.811;
    n.height = fm.height() / 11.811;
    return m_fontes.insert(key, n).value();
}

int PdfLeve::imagem(const QImage& source)
{
    // An image already written returns its object number, so repeated images are stored once.
    auto it = m_images.find(source.cacheKey());
    if (it != m_images.end())
        return it.value();
    const bool alpha = source.hasAlphaChannel();
    const QImage img = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray rgb, a;
    rgb.reserve(img.width() * img.height() * 3);
    for (int y = 0; y < img.height(); ++y) {
        const uchar* line = img.constScanLine(y);
        if (!alpha) {
            // Copies exactly width × 3 bytes per row, skipping any scanline padding.
            rgb.append(reinterpret_cast<const char*>(line), img.width() * 3);
            continue;
        }
        for (int x = 0; x < img.width(); ++x) {
            // Each RGBA pixel splits into three colour bytes and one byte of the separate alpha
            // plane.
            rgb.append(reinterpret_cast<const char*>(line + 4 * x), 3);
            a += char(line[4 * x + 3]);
        }
    }
    auto stream = [&](int obj, const QByteArray& data, const QByteArray& space, int mask) {
        const QByteArray z = qCompress(data, 6);
        comeca(obj);
        QByteArray h = "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(img.width()) + " /Height "
                       + QByteArray::number(img.height()) + " /ColorSpace " + space + " /BitsPerComponent 8";
        if (mask > 0)
            h += " /SMask " + QByteArray::number(mask) + " 0 R";
        // The length excludes the 4-byte prefix cut off below.
        h += " /Filter /FlateDecode /Length " + QByteArray::number(z.size() - 4) + " >>\nstream\n";
        escreve(h);
        escreve(z.sliced(4)); // qCompress puts the length before the zlib stream
        escreve("\nendstream\nendobj\n");
    };
    // The gray mask is written first, so its number is known for /SMask; 0 means the image has no
    // mask.
    const int mask = alpha ? objeto() : 0;
    if (alpha)
        stream(mask, a, "/DeviceGray", 0);
    const int obj = objeto();
    stream(obj, rgb, "/DeviceRGB", mask);
    // This object number is also the image's resource name (/I<obj>) in pagina() and fecha().
    m_images.insert(source.cacheKey(), obj);
    return obj;
}

void PdfLeve::pagina(const PageList& pages, int index)
{
    const std::vector<Placed> items = pages.items(index);
    const double altura = m_page.height();
    std::vector<Fonte> fontes;
    // The specs are resolved once per page into copies, which `it.font` indexes directly.
    fontes.reserve(pages.fonts.size());
    for (const FontSpec& f : pages.fonts)
        fontes.push_back(fonte(f));

    // Graphics go first in the stream, so the text paints over rules and images.
    QByteArray g, t; // rules and images under the text
    g.reserve(1024);
    t.reserve(8192);
    // The line width is 0.57 pt, with projecting square caps.
    g += "0.57 w 2 J\n";
    bool pontilhado = false;
    std::vector<QByteArray> linhas; // of the text being drawn
    // Trackers, so that Tf, Tz, Tw and dash changes are emitted only when a value changes; -1
    // forces the first Tf.
    int face = -1, escala = 100;
    double tamanho = -1, espaco = 0;
    auto linha = [&](double x1, double y1, double x2, double y2) {
        // Converts mm to points and flips y, because the PDF origin is the bottom-left corner.
        num(g, x1 * kPt); g += ' '; num(g, altura - y1 * kPt); g += " m ";
        num(g, x2 * kPt); g += ' '; num(g, altura - y2 * kPt); g += " l S\n";
    };
    for (const Placed& it : items) {
        const double x = it.rect.left(), y = it.rect.top(), w = it.rect.width(), h = it.rect.height();
        switch (it.kind) {
        case Placed::Line: {
            const bool dotted = LineStyle(it.line) == LineStyle::Dotted;
            if (dotted != pontilhado) {
                g += dotted ? "[0.57 1.7] 0 d\n" : "[] 0 d\n";
                pontilhado = dotted;
            }
            // A zero-height rectangle is a horizontal rule; Double adds a second rule 0.6 mm
            // below.
            if (h <= 0) {
                linha(x, y, x + w, y);
                if (LineStyle(it.line) == LineStyle::Double)
                    linha(x, y + 0.6, x + w, y + 0.6);
            } else if (w <= 0) {
                linha(x, y, x, y + h);
            } else {
                // `re` takes the lower-left corner, hence y + h.
                num(g, x * kPt); g += ' '; num(g, altura - (y + h) * kPt); g += ' ';
                num(g, w * kPt); g += ' '; num(g, h * kPt); g += " re S\n";
            }
            break;
        }
        case Placed::Image: {
            const QImage& img = pages.images[size_t(it.image)];
            if (img.isNull())
                break;
            // The image keeps its aspect ratio and sits at the top-left of its box: a 200×100
            // image in a 40×40 mm box is drawn 40×20 mm.
            const QSizeF s = QSizeF(img.size()).scaled(QSizeF(w, h), Qt::KeepAspectRatio) * kPt;
            const int obj = imagem(img);
            // The `cm` matrix scales the unit square to the drawn size and moves its lower-left
            // corner into place.
            g += "q "; num(g, s.width()); g += " 0 0 "; num(g, s.height()); g += ' ';
            num(g, x * kPt); g += ' '; num(g, altura - y * kPt - s.height());
            g += " cm /I" + QByteArray::number(obj) + " Do Q\n";
            break;
        }
        case Placed::Text: {
            const QByteArray texto = winAnsi(pages.textOf(it, index));
            if (texto.isEmpty())
                break;
            const Fonte& f = fontes[it.font];
            int sc = f.scaling;
            linhas.clear();
            if (it.wrap) {
                linhas = wrap(texto, w * kPt, f.face, f.points, sc);
                // narrowed, as on screen, when its lines would not fit the box
                if (widthOf(texto, f.face, f.points, sc) > w * kPt) {
                    const int cabem = std::max(1, int(std::lround(h / f.height)));
                    for (int i = 0; i < 12 && int(linhas.size()) > cabem; ++i) {
                        sc = std::max(25, int(sc * 0.97));
                        linhas = wrap(texto, w * kPt, f.face, f.points, sc);
                    }
                }
            } else if (!texto.contains('\n')) {
                linhas.push_back(texto);
            } else {
                // Without wrap, only line feeds break the text, and the lines may overrun the box.
                for (const QByteArray& l : texto.split('\n'))
                    linhas.push_back(l);
            }
            if (f.face != face || f.points != tamanho) {
                t += "/F" + QByteArray::number(int(f.face)) + ' ';
                num(t, f.points);
                t += " Tf\n";
                face = f.face;
                tamanho = f.points;
                // Marks the face as used, so that fecha() writes a font object for it.
                m_usedFaces[f.face] = true;
            }
            if (sc != escala) {
                t += QByteArray::number(sc) + " Tz\n";
                escala = sc;
            }
            const auto alinhamento = Align(it.align);
            // a paragraph's last line is not justified
            std::vector<bool> fimDeParagrafo;
            // Maps each line to its paragraph by rewrapping the paragraphs one at a time at the
            // final scaling, the same split wrap() does over the whole text.
            if (alinhamento == Align::Justify && it.wrap) {
                fimDeParagrafo.assign(linhas.size(), true);
                size_t n = 0;
                for (const QByteArray& par : texto.split('\n')) {
                    const size_t partes = wrap(par, w * kPt, f.face, f.points, sc).size();
                    for (size_t k = 0; k < partes && n < linhas.size(); ++k, ++n)
                        fimDeParagrafo[n] = k + 1 == partes;
                }
            }
            for (size_t i = 0; i < linhas.size(); ++i) {
                const QByteArray& l = linhas[i];
                QByteArrayView tinta(l);
                // Trailing spaces are dropped so that alignment uses the inked width.
                while (!tinta.isEmpty() && tinta.back() == ' ')
                    tinta.chop(1);
                // A blank line still takes its slot, because its index sets the y of the lines
                // after it.
                if (tinta.isEmpty())
                    continue;
                const double largura = widthOf(tinta, f.face, f.points, sc) / kPt;
                double px = x;
                double tw = 0;
                if (alinhamento == Align::Right)
                    px = x + w - largura;
                else if (alinhamento == Align::Center)
                    px = x + (w - largura) / 2;
                else if (alinhamento == Align::Justify && it.wrap && !fimDeParagrafo[i]) {
                    const auto espacos = std::count(tinta.begin(), tinta.end(), ' ');
                    if (espacos > 0)
                        tw = (w - largura) * kPt / double(espacos) / (sc / 100.0);
                }
                // Also returns Tw to 0 after a justified line, for lines that are not justified.
                if (tw != espaco) {
                    num(t, tw);
                    t += " Tw\n";
                    espaco = tw;
                }
                t += "1 0 0 1 ";
                num(t, px * kPt);
                t += ' ';
                // Each line is placed absolutely at its baseline: box top, plus the ascent, plus i
                // line heights, flipped.
                num(t, altura - (y + f.ascent + double(i) * f.height) * kPt);
                t += " Tm ";
                str(t, tinta);
                t += " Tj\n";
            }
            break;
        }
        }
    }
    if (!t.isEmpty())
        g += "BT\n" + t + "ET\n";
    const QByteArray z = qCompress(g, 1); // fast: the text compresses well all the same
    // The content stream is written before its page object, which refers to it along with reserved
    // objects 2 and 3.
    const int conteudo = objeto();
    comeca(conteudo);
    escreve("<< /Length " + QByteArray::number(z.size() - 4) + " /Filter /FlateDecode >>\nstream\n");
    escreve(z.sliced(4));
    escreve("\nendstream\nendobj\n");
    const int obj = objeto();
    comeca(obj);
    QByteArray p = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    num(p, m_page.width());
    p += ' ';
    num(p, m_page.height());
    p += "] /Resources 3 0 R /Contents " + QByteArray::number(conteudo) + " 0 R >>\nendobj\n";
    escreve(p);
    m_pages.push_back(obj);
}

bool PdfLeve::fecha()
{
    // False when abre() was never called or a write failed.
    if (!m_file || !m_file->ok())
        return false;
    if (m_pages.empty()) {
        // a file with no page is not a PDF readers open
        PageList vazia;
        vazia.pages.emplace_back();
        pagina(vazia, 0);
    }
    QByteArray fontes, imagens;
    // Font objects are written only for the faces the pages used, under the resource name /F<face>
    // that pagina() emits.
    for (int f = 0; f < Faces; ++f) {
        if (!m_usedFaces[size_t(f)])
            continue;
        const int obj = objeto();
        comeca(obj);
        escreve(QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + faceName(Face(f)) + " /Encoding /WinAnsiEncoding >>\nendobj\n");
        fontes += "/F" + QByteArray::number(f) + ' ' + QByteArray::number(obj) + " 0 R ";
    }
    for (int obj : m_images)
        imagens += "/I" + QByteArray::number(obj) + ' ' + QByteArray::number(obj) + " 0 R ";
    // The reserved objects are written only now, when all fonts, images and pages are known;
    // comeca() records their offsets.
    comeca(3);
    escreve("<< /ProcSet [/PDF /Text /ImageC /ImageB] /Font << " + fontes + ">> /XObject << " + imagens + ">> >>\nendobj\n");
    comeca(2);
    QByteArray kids = "<< /Type /Pages /Count " + QByteArray::number(qsizetype(m_pages.size())) + " /Kids [";
    for (int p : m_pages)
        kids += QByteArray::number(p) + " 0 R ";
    escreve(kids + "] >>\nendobj\n");
    comeca(1);
    escreve("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    comeca(4);
    QByteArray info = "<< /Creator ";
    str(info, winAnsi(QStringLiteral("Diário / Razão")));
    info += " /CreationDate ";
    // PDF date format; the quotes emit "D:" literally.
    str(info, QDateTime::currentDateTime().toString(QStringLiteral("'D:'yyyyMMddHHmmss")).toLatin1());
    escreve(info + " >>\nendobj\n");
    // The xref offset is taken before the table is written, for startxref.
    const qint64 xref = m_pos;
    // Each xref entry is exactly 20 bytes (a 10-digit offset, generation, "n", space and newline);
    // entry 0 is the free-list head written literally.
    QByteArray x = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < m_offsets.size(); ++i)
        x += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    x += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n"
         + QByteArray::number(xref) + "\n%%EOF\n";
    escreve(x);
    // The result follows conclui(); per the header, the file takes the old one's place only when
    // fecha() succeeds.
    return m_file->conclui();
}

QString PdfLeve::erro() const { return m_file ? m_file->erro() : QString(); }

} // namespace report
