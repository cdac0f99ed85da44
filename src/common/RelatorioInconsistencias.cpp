/*
 * Defines the two inconsistency printouts as Letter-size report definitions, both built by memo.
 * Each has a page header with the client, title, page counter and a caption between dotted rules.
 * The detail band holds the whole text as one stretching memo, the page footer a rule, and the
 * summary a closing "F I M". The unpaid-commitments variant adds a subtitle line, so its header is
 * taller and its rules and caption sit lower.
 */
#include "RelatorioInconsistencias.h"

namespace relinconsistencias {

namespace {

using report::Item;

constexpr double kLargura = 202.9; // Letter (215.9 mm) less the margins
const report::FontSpec kCliente{QStringLiteral("Draft 10cpi"), 14, true};
const report::FontSpec kTitulo{QStringLiteral("Arial"), 14, true};
const report::FontSpec kLegenda{QStringLiteral("Roman 20cpi"), 8, false};

Item regua(double y, report::LineStyle estilo, double x = 0, double w = kLargura)
{
    Item r;
    r.kind = Item::Line;
    r.line = estilo;
    r.rect = QRectF(x, y, w, 0);
    return r;
}

// Two dotted rules, each drawn twice close together.
void reguasDuplas(report::Band& b, double y1, double y2)
{
    // Each rule is repeated 0.8 below itself for a heavier dotted line; the caption sits between
    // the two pairs.
    for (double y : {y1, y2}) {
        b.add(regua(y, report::LineStyle::Dotted));
        b.add(regua(y + 0.8, report::LineStyle::Dotted));
    }
}

void cabecalho(report::Report& r, const Cabecalho& c, bool restos)
{
    report::Band& b = r.pageHeader;
    // Six units taller for restos to make room for the "RESTOS A PAGAR" line at 15.9.
    b.height = restos ? 32 : 26;
    b.add(report::textItem(c.cliente, 0, 2.1, kLargura, kCliente, report::Align::Center));
    b.add(report::textItem(QStringLiteral("INCONSISTENCIAS - AUDESP"), 0, 9.8, kLargura, kTitulo, report::Align::Center));
    // Built as a text item for its position, font and right alignment, then switched to the
    // page-number kind.
    Item pg = report::textItem(QStringLiteral("Pag. 00 de 00"), kLargura - 40, 9.8, 40, {QStringLiteral("Arial"), 10, false}, report::Align::Right);
    pg.kind = Item::PageNumber;
    b.add(pg);
    if (restos) {
        b.add(report::textItem(QStringLiteral("RESTOS A PAGAR"), 0, 15.9, kLargura, kTitulo, report::Align::Center));
        reguasDuplas(b, 22.0, 28.8);
        b.add(report::textItem(QStringLiteral("PRINCIPAIS CORREÇÕES À SEREM FEITAS NOS RESTOS A PAGAR"), 0, 24.3, kLargura, kLegenda, report::Align::Center));
    } else {
        reguasDuplas(b, 16.5, 22.8);
        b.add(report::textItem(QStringLiteral("PRINCIPAIS CORREÇÕES À SEREM FEITAS"), 0, 18.6, kLargura, kLegenda, report::Align::Center));
    }
}

void rodape(report::Report& r)
{
    r.pageFooter.height = 6;
    r.pageFooter.add(regua(2, report::LineStyle::Plain));
    r.summary.height = 12;
    // The summary is centered on the page: the left rule spans meio-40 to meio-12, the text
    // meio-12 to meio+12, the right rule meio+12 to meio+40.
    const double meio = kLargura / 2;
    r.summary.add(regua(5, report::LineStyle::Plain, meio - 40, 28));
    r.summary.add(report::textItem(QStringLiteral("F I M"), meio - 12, 3, 24, {QStringLiteral("Arial"), 10, true}, report::Align::Center));
    r.summary.add(regua(5, report::LineStyle::Plain, meio + 12, 28));
}

report::Report memo(const Cabecalho& c, const QString& texto, bool restos)
{
    report::Report r;
    r.name = restos ? QStringLiteral("Restos a Pagar") : QStringLiteral("Inconsistências");
    r.paper = report::Paper::Letter;
    cabecalho(r, c, restos);
    r.detail.height = 6;
    // Restos keeps the file's line layout in Courier, narrower and unwrapped; the verification
    // text wraps and is justified in Tahoma across the full width.
    Item m = restos ? report::textItem(QString(), 0, 1, 191.6, {QStringLiteral("Courier"), 10, false})
                    : report::textItem(QString(), 0, 1, kLargura, {QStringLiteral("Tahoma"), 8, false}, report::Align::Justify);
    m.kind = Item::Memo;
    m.stretch = true;
    m.wrap = !restos;
    // The text is captured by value and returned whatever the row, so the detail prints the same
    // memo each time.
    m.value = [texto](const report::Row&) { return texto; };
    r.detail.add(m);
    rodape(r);
    return r;
}

} // namespace

report::Report verificacao(const Cabecalho& c, const QString& texto) { return memo(c, texto, false); }
report::Report restos(const Cabecalho& c, const QString& texto) { return memo(c, texto, true); }

} // namespace relinconsistencias
