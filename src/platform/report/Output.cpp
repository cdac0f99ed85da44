#include "Output.h"
#include "LivroXlsx.h"
#include "PdfLeve.h"
#include "Tabela.h"
#include "platform/text/ArquivoSeguro.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace report {

namespace {

Qt::Alignment qtAlign(quint8 a)
{
    switch (Align(a)) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Rows of a page: items grouped by their top (within 1 mm), left to right.
std::vector<std::vector<const Placed*>> rowsOf(const std::vector<Placed>& items)
{
    std::vector<const Placed*> texts;
    for (const Placed& p : items)
        if (p.kind == Placed::Text)
            texts.push_back(&p);
    std::stable_sort(texts.begin(), texts.end(), [](const Placed* a, const Placed* b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const Placed*>> rows;
    double top = -1e9;
    for (const Placed* p : texts) {
        if (rows.empty() || p->rect.top() - top > 1.0) {
            rows.emplace_back();
            top = p->rect.top();
        }
        rows.back().push_back(p);
    }
    for (auto& r : rows)
        std::stable_sort(r.begin(), r.end(), [](const Placed* a, const Placed* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

// Where the text really is on the page: its box narrowed to the width the
// text takes, on the side it is aligned to.
QRectF inkOf(const PageList& pages, const Placed& p, int page)
{
    static QImage img = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(10000); // 10 dots a millimetre
        i.setDotsPerMeterY(10000);
        return i;
    }();
    QString t = pages.textOf(p, page);
    const int nl = int(t.indexOf(QLatin1Char('\n')));
    if (nl >= 0)
        t.truncate(nl);
    const double w = std::min(p.rect.width() > 0 ? p.rect.width() : 1e9,
                              QFontMetricsF(qtFont(pages.fonts[size_t(p.font)]), &img).horizontalAdvance(t) / 10.0);
    QRectF b(p.rect.left(), p.rect.top(), w, p.rect.height());
    if (Align(p.align) == Align::Right)
        b.moveRight(p.rect.right());
    else if (Align(p.align) == Align::Center)
        b.moveLeft(p.rect.left() + (p.rect.width() - w) / 2);
    return b;
}

// Spreadsheet columns: the texts of rows holding several texts (table rows,
// headings over their figures) whose inked extents overlap share a column;
// each column starts at its leftmost text. Narrow texts are taken first, so
// a wide one (a book's title, an account's name over its figures) joins a
// column only when it overlaps no more than one and never folds columns
// together.
// The inked spans of the texts of rows holding several texts, rounded to 0.1 mm.
void addSpans(const PageList& pages, int index, std::set<std::pair<double, double>>& spans)
{
    const std::vector<Placed> items = pages.items(index);
    for (const auto& line : rowsOf(items)) {
        if (line.size() < 2)
            continue;
        for (const Placed* p : line) {
            const QRectF b = inkOf(pages, *p, index);
            if (b.width() > 0.1)
                spans.emplace(std::round(b.left() * 10) / 10, std::round(b.right() * 10) / 10);
        }
    }
}

std::vector<double> xlsxColumns(const std::set<std::pair<double, double>>& found)
{
    std::vector<std::pair<double, double>> spans(found.begin(), found.end());
    std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; });
    std::vector<std::pair<double, double>> columns;
    for (const auto& [l, r] : spans) {
        int hit = -1, hits = 0;
        for (int c = 0; c < int(columns.size()); ++c) {
            // a touch is not an overlap; a single letter under its heading is
            const double narrower = std::min(r - l, columns[size_t(c)].second - columns[size_t(c)].first);
            if (std::min(r, columns[size_t(c)].second) - std::max(l, columns[size_t(c)].first) > std::min(2.0, narrower / 2)) {
                hit = c;
                ++hits;
            }
        }
        if (hits == 0)
            columns.emplace_back(l, r);
        else if (hits == 1)
            columns[size_t(hit)] = {std::min(l, columns[size_t(hit)].first), std::max(r, columns[size_t(hit)].second)};
    }
    std::vector<double> starts;
    for (const auto& c : columns)
        starts.push_back(c.first);
    std::sort(starts.begin(), starts.end());
    if (starts.empty())
        starts.push_back(0);
    return starts;
}

} // namespace

PageSource::PageSource(const PageList& pages)
    : m_at([&pages](int index) { return index < pages.count() ? &pages : nullptr; })
{
}

PageSource::PageSource(Paginador& p, bool letGo)
    : m_at([&p](int index) -> const PageList* {
          // a page showing the page count waits for the count
          if (p.mostraTotal())
              p.termina();
          return p.ate(index) ? &p.lista() : nullptr;
      })
{
    if (letGo)
        m_written = [&p](int index) { p.solta(index + 1); };
}

QFont fittingFont(const QFont& font, const QString& text, const QRectF& box, QPaintDevice* device)
{
    // Hinted glyphs are wider at some screen scales than on paper: a history
    // would wrap into one line more than its box holds and lose its last words.
    QFontMetricsF fm(font, device);
    if (fm.horizontalAdvance(text) <= box.width())
        return font;
    const int holds = std::max(1, int(std::lround(box.height() / fm.height())));
    auto lines = [&](const QFontMetricsF& m) {
        return int(std::lround(m.boundingRect(QRectF(0, 0, box.width(), 1e9), Qt::TextWordWrap, text).height() / m.height()));
    };
    QFont f = font;
    for (int i = 0; i < 12 && lines(fm) > holds; ++i) {
        f.setStretch(std::max(25, int((f.stretch() > 0 ? f.stretch() : 100) * 0.97)));
        fm = QFontMetricsF(f, device);
    }
    return f;
}

void paintPage(QPainter& p, const PageList& pages, int index, double k, const QString& highlight)
{
    const std::vector<Placed> items = pages.items(index);
    p.save();
    std::vector<QFont> fonts;
    fonts.reserve(pages.fonts.size());
    for (const FontSpec& f : pages.fonts)
        fonts.push_back(qtFont(f));
    for (const Placed& it : items) {
        const QRectF r(it.rect.left() * k, it.rect.top() * k, it.rect.width() * k, it.rect.height() * k);
        const QSizeF rs = r.size();
        switch (it.kind) {
        case Placed::Line: {
            QPen pen(Qt::black, std::max(1.0, 0.2 * k));
            if (LineStyle(it.line) == LineStyle::Dotted)
                pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            if (it.rect.height() <= 0) {
                p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
                if (LineStyle(it.line) == LineStyle::Double)
                    p.drawLine(QPointF(r.left(), r.top() + 0.6 * k), QPointF(r.right(), r.top() + 0.6 * k));
            } else if (it.rect.width() <= 0) {
                p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
            } else {
                p.drawRect(r);
            }
            break;
        }
        case Placed::Image: {
            const QImage& img = pages.images[size_t(it.image)];
            const QSizeF s = QSizeF(img.size()).scaled(rs, Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), s), img);
            break;
        }
        case Placed::Text: {
            const QString t = pages.textOf(it, index);
            if (!highlight.isEmpty() && t.contains(highlight, Qt::CaseInsensitive))
                p.fillRect(r, QColor(255, 255, 0, 140));
            p.setFont(it.wrap ? fittingFont(fonts[size_t(it.font)], t, r, p.device()) : fonts[size_t(it.font)]);
            p.setPen(Qt::black);
            const int flags = int(qtAlign(it.align)) | Qt::AlignTop | (it.wrap ? Qt::TextWordWrap : 0);
            // one-line texts may run past their box, as printed reports do
            QRectF box = r;
            if (!it.wrap && it.align == quint8(Align::Left))
                box.setWidth(std::max(r.width(), 4000.0));
            else if (!it.wrap && it.align == quint8(Align::Right))
                box.setLeft(std::min(r.left(), r.right() - 4000.0));
            p.drawText(box, flags, t);
            break;
        }
        }
    }
    p.restore();
}

bool paintAll(QPagedPaintDevice& device, PageSource pages, int from, int to, const Progress& progress)
{
    const int first = from > 0 ? from - 1 : 0;
    QPainter p;
    for (int i = first; to <= 0 || i < to; ++i) {
        const PageList* list = pages.at(i);
        if (!list)
            break;
        if (i == first) {
            device.setPageSize(QPageSize(list->pageSize, QPageSize::Millimeter));
            device.setPageMargins(QMarginsF(0, 0, 0, 0));
            if (!p.begin(&device))
                return false;
        } else {
            device.newPage();
        }
        paintPage(p, *list, i, device.logicalDpiX() / 25.4);
        pages.written(i);
        if (progress && !progress(i - first + 1, (to > 0 ? to : list->count()) - first))
            break;
    }
    return p.isActive() ? p.end() : true;
}

bool exportPdf(PageSource source, const QString& file, const Progress& progress, QString* erro)
{
    // our printouts are text, rules and a logo: the standard faces draw them
    // several times faster than a painter, one page at a time
    PdfLeve pdf;
    bool aberto = false;
    for (int i = 0; const PageList* list = source.at(i); ++i) {
        if (!aberto && !(aberto = pdf.abre(file, list->pageSize)))
            break;
        pdf.pagina(*list, i);
        source.written(i);
        if (!pdf.erro().isEmpty())
            break; // the disk is full: the rest would go nowhere
        if (progress && !progress(i + 1, list->count()))
            break; // stopped: what is written stays
    }
    if (aberto && pdf.fecha())
        return true;
    if (erro)
        *erro = pdf.erro();
    return false;
}

bool exportPng(PageSource source, const QString& file, int dpi, QString* erro)
{
    const QFileInfo fi(file);
    const double k = dpi / 25.4;
    text::LoteSeguro lote;
    for (int i = 0; const PageList* list = source.at(i); ++i) {
        const PageList& pages = *list;
        QImage img(int(pages.pageSize.width() * k), int(pages.pageSize.height() * k), QImage::Format_RGB32);
        img.setDotsPerMeterX(int(k * 1000));
        img.setDotsPerMeterY(int(k * 1000));
        img.fill(Qt::white);
        QPainter p(&img);
        paintPage(p, pages, i, k);
        p.end();
        const QString name = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_%1.png").arg(i + 1, 3, 10, QLatin1Char('0'));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG")) {
            if (erro)
                *erro = text::falhaAoGravar(name, QStringLiteral("a imagem não pôde ser codificada"), QFileInfo::exists(name));
            return false;
        }
        if (!lote.acrescenta(name, png))
            break;
        source.written(i);
    }
    // the pages take the old ones' place together, once all are on disk
    if (lote.conclui())
        return true;
    if (erro)
        *erro = lote.erro();
    return false;
}

namespace {

// The text page is laid out in character cells of the narrowest printed pitch
// (20 cpi, 1.27 mm), so that a text takes no more cells than it took paper:
// each item takes the cells of its box, a right-aligned one ends where its box
// ends (a number keeps every digit and takes free cells to its left), and a
// text longer than the room it has wraps inside its own column instead of
// pushing its neighbours along.
constexpr double kCelula = 25.4 / 20;

// `t` in lines of at most `largura` characters, broken at spaces where it can.
QStringList quebra(const QString& t, int largura)
{
    QStringList out;
    QString resto = t.trimmed();
    while (resto.size() > largura) {
        int corte = int(resto.lastIndexOf(QLatin1Char(' '), largura));
        if (corte <= 0)
            corte = largura;
        out << resto.left(corte).trimmed();
        resto = resto.mid(corte).trimmed();
    }
    if (!resto.isEmpty() || out.isEmpty())
        out << resto;
    return out;
}

struct Celulas {
    int inicio = 0;  // first cell of the item's column
    int fim = 0;     // one past its last cell
    QStringList linhas;
    bool direita = false;
};

} // namespace

QString pageAsText(const PageList& pages, int index)
{
    QStringList lines;
    const int colunasDaPagina = std::max(1, int(std::lround(pages.pageSize.width() / kCelula)));
    const std::vector<Placed> items = pages.items(index);
    for (const auto& row : rowsOf(items)) {
        std::vector<Celulas> itens;
        itens.reserve(row.size());
        for (const Placed* p : row) {
            Celulas c;
            QString t = pages.textOf(*p, index);
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            c.inicio = std::max(0, int(std::lround(p->rect.left() / kCelula)));
            c.fim = std::max(c.inicio + 1, int(std::lround(p->rect.right() / kCelula)));
            c.direita = Align(p->align) == Align::Right;
            if (c.direita) {
                // a number is never broken; a long right-aligned text wraps in its box
                c.linhas = p->numeric ? QStringList{t.trimmed()} : quebra(t, c.fim - c.inicio);
                int largura = 0;
                for (const QString& l : c.linhas)
                    largura = std::max(largura, int(l.size()));
                c.inicio = std::min(c.inicio, std::max(0, c.fim - largura));
            } else if (Align(p->align) == Align::Center && t.trimmed().size() <= c.fim - c.inicio) {
                const QString u = t.trimmed();
                c.inicio += int(c.fim - c.inicio - u.size()) / 2;
                c.linhas = {u};
            } else {
                c.linhas = {t};
            }
            itens.push_back(std::move(c));
        }
        // a left-aligned text takes the cells up to the next item's column
        for (Celulas& c : itens) {
            if (c.direita || c.linhas.size() != 1)
                continue;
            int limite = colunasDaPagina;
            for (const Celulas& o : itens)
                if (&o != &c && o.inicio > c.inicio)
                    limite = std::min(limite, o.inicio - 1);
            limite = std::max(limite, c.inicio + 1);
            if (c.linhas.first().size() > limite - c.inicio)
                c.linhas = quebra(c.linhas.first(), limite - c.inicio);
        }
        int altura = 1;
        for (const Celulas& c : itens)
            altura = std::max(altura, int(c.linhas.size()));
        std::vector<QString> saida(static_cast<size_t>(altura));
        for (const Celulas& c : itens)
            for (int k = 0; k < c.linhas.size(); ++k) {
                QString& linha = saida[size_t(k)];
                const QString& t = c.linhas[k];
                const int de = c.direita ? c.fim - int(t.size()) : c.inicio;
                if (linha.size() < de + t.size())
                    linha = linha.leftJustified(de + t.size(), QLatin1Char(' '));
                linha.replace(de, t.size(), t);
            }
        for (QString& l : saida) {
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            lines << l;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool exportText(PageSource source, const QString& file, QString* erro)
{
    text::ArquivoSeguro f(file);
    for (int i = 0; f.ok(); ++i) {
        const PageList* pages = source.at(i);
        if (!pages)
            break;
        if (i > 0)
            f.escreve("\f\n");
        f.escreve(pageAsText(*pages, i).toUtf8());
        f.escreve("\n");
        source.written(i);
    }
    if (f.conclui())
        return true;
    if (erro)
        *erro = f.erro();
    return false;
}

bool exportHtml(PageSource source, const QString& file, QString* erro)
{
    const QFileInfo fi(file);
    auto nameOf = [&](int i) { return fi.completeBaseName() + (i == 0 ? QString() : QStringLiteral("_%1").arg(i + 1)) + QStringLiteral(".html"); };
    auto pathOf = [&](int i) { return fi.absolutePath() + QLatin1Char('/') + nameOf(i); };
    // the pages take the old ones' place together, once all are on disk
    text::LoteSeguro lote;
    auto falhou = [&] {
        if (erro)
            *erro = lote.erro();
        return false;
    };
    int count = 0;
    for (int i = 0; const PageList* list = source.at(i); ++i, ++count) {
        const PageList& pages = *list;
        QByteArray pagina;
        QTextStream s(&pagina, QIODevice::WriteOnly);
        s << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << (i + 1) << "</title></head><body>\n";
        s << "<div style=\"position:relative;width:" << pages.pageSize.width() << "mm;height:" << pages.pageSize.height()
          << "mm;border:1px solid #ccc\">\n";
        for (const Placed& p : pages.items(i)) {
            if (p.kind == Placed::Image) {
                // inline, so the page carries its logo wherever it is copied
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                pages.images[size_t(p.image)].save(&buf, "PNG");
                s << "<img style=\"position:absolute;left:" << p.rect.left() << "mm;top:" << p.rect.top() << "mm;max-width:" << p.rect.width()
                  << "mm;max-height:" << p.rect.height() << "mm\" alt=\"\" src=\"data:image/png;base64," << png.toBase64() << "\">\n";
            } else if (p.kind == Placed::Line) {
                s << "<div style=\"position:absolute;left:" << p.rect.left() << "mm;top:" << p.rect.top() << "mm;width:" << p.rect.width()
                  << "mm;border-top:1px " << (LineStyle(p.line) == LineStyle::Dotted ? "dotted" : LineStyle(p.line) == LineStyle::Double ? "double" : "solid")
                  << " black\"></div>\n";
            } else if (p.kind == Placed::Text) {
                const FontSpec& f = pages.fonts[size_t(p.font)];
                const char* align = Align(p.align) == Align::Right ? "right" : Align(p.align) == Align::Center ? "center" : "left";
                // printer pitches: a 0.6 em fixed-pitch face scaled across, as on paper
                const bool pitched = f.name.contains(QLatin1String("cpi"));
                const double scale = pitchScale(f);
                s << "<div style=\"position:absolute;left:" << p.rect.left() << "mm;top:" << p.rect.top() << "mm;width:" << p.rect.width() / scale
                  << "mm;text-align:" << align << ";font-size:" << f.points << "pt;" << (f.bold ? "font-weight:bold;" : "")
                  << (p.wrap ? "" : "white-space:nowrap;")
                  << "font-family:" << (pitched ? "'Liberation Mono','Courier New',monospace" : "sans-serif");
                if (std::abs(scale - 1.0) > 1e-6)
                    s << ";transform:scaleX(" << scale << ");transform-origin:0 0";
                s << "\">" << pages.textOf(p, i).toHtmlEscaped() << "</div>\n";
            }
        }
        s << "</div>\n";
        s.flush();
        if (!lote.acrescenta(pathOf(i), pagina))
            return falhou();
        source.written(i);
    }
    // the links to the last page wait for the count
    for (int i = 0; i < count; ++i) {
        QByteArray rodape;
        QTextStream s(&rodape, QIODevice::WriteOnly);
        s << "<p>";
        if (i > 0)
            s << "<a href=\"" << nameOf(0) << "\">&lt;&lt;</a> <a href=\"" << nameOf(i - 1) << "\">&lt;</a> ";
        s << "Página " << (i + 1) << " de " << count;
        if (i + 1 < count)
            s << " <a href=\"" << nameOf(i + 1) << "\">&gt;</a> <a href=\"" << nameOf(count - 1) << "\">&gt;&gt;</a>";
        s << "</p></body></html>\n";
        s.flush();
        if (!lote.acrescenta(pathOf(i), rodape))
            return falhou();
    }
    return lote.conclui() || falhou();
}

bool exportXlsx(PageSource source, const QString& file, QString* erro)
{
    // The columns come from every page, so the cells wait, as plain values
    // (far smaller than the pages), until the last page is read.
    struct Cell {
        quint32 row;
        double inkLeft;
        bool numeric;
        double value;
        QString text;
    };
    std::vector<Cell> cells;
    std::set<std::pair<double, double>> spans;
    quint32 row = 0;
    for (int i = 0; const PageList* list = source.at(i); ++i) {
        addSpans(*list, i, spans);
        const std::vector<Placed> items = list->items(i);
        for (const auto& line : rowsOf(items)) {
            for (const Placed* p : line)
                cells.push_back({row, inkOf(*list, *p, i).left(), p->numeric, p->value,
                                 p->numeric ? QString() : list->textOf(*p, i)});
            ++row;
        }
        source.written(i);
    }
    LivroXlsx livro(file, false);
    lxw_workbook* wb = livro.wb;
    if (!wb)
        return livro.fecha(erro);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* num = workbook_add_format(wb);
    format_set_num_format(num, "#,##0.00");
    const std::vector<double> columns = xlsxColumns(spans);
    auto columnOf = [&](double inkLeft) {
        // the column whose start is nearest left of the text's start
        const auto it = std::upper_bound(columns.begin(), columns.end(), inkLeft + 0.5);
        return lxw_col_t(it == columns.begin() ? 0 : int(it - columns.begin()) - 1);
    };
    int last = -1;
    quint32 lastRow = 0;
    for (const Cell& c : cells) {
        if (c.row != lastRow)
            last = -1;
        lastRow = c.row;
        // texts of one row never share a cell
        const lxw_col_t col = lxw_col_t(std::max(int(columnOf(c.inkLeft)), last + 1));
        last = int(col);
        if (c.numeric)
            worksheet_write_number(ws, c.row, col, centavos(c.value), num);
        else
            worksheet_write_string(ws, c.row, col, c.text.toUtf8().constData(), nullptr);
    }
    return livro.fecha(erro);
}

} // namespace report
