/*
 * Small builders the journal layouts share: fonts, rules, labels, fields, value columns, page
 * number, centred title, logo, client block and page footer. Coordinates are millimetres within a
 * band. A positive direita makes a box right-aligned and ending at that edge; otherwise the box
 * starts at x.
 */
#include "PartesRelatorio.h"

#include "platform/text/Formats.h"

#include <QDateTime>

namespace partes {

using report::Item;

report::FontSpec roman20() { return {QStringLiteral("Roman 20cpi"), 8, false}; }
report::FontSpec draft10(double points, bool bold) { return {QStringLiteral("Draft 10cpi"), points, bold}; }
report::FontSpec titulo() { return {QStringLiteral("Roman 6cpi"), 16, true}; }

Item regua(double x1, double x2, double y, report::LineStyle estilo)
{
    Item it;
    it.kind = Item::Line;
    it.line = estilo;
    // A zero-height rectangle: a horizontal rule from x1 to x2 at y.
    it.rect = QRectF(x1, y, x2 - x1, 0);
    return it;
}

Item rotulo(const QString& texto, double x, double y, const report::FontSpec& fonte, double direita)
{
    // A right-aligned label is a 40 mm box ending at direita: direita 175.9 spans 135.9 to 175.9.
    // Without direita it is a 60 mm box starting at x.
    if (direita > 0)
        return report::textItem(texto, direita - 40.0, y, 40.0, fonte, report::Align::Right);
    return report::textItem(texto, x, y, 60.0, fonte);
}

Item campo(const QString& nome, double x, double y, double largura, const report::FontSpec& fonte, double direita)
{
    Item it = direita > 0 ? report::textItem(QString(), direita - largura, y, largura, fonte, report::Align::Right)
                          : report::textItem(QString(), x, y, largura, fonte);
    it.kind = Item::Field;
    it.field = nome;
    return it;
}

Item valor(const QString& nome, double direita, double y, Item::Kind tipo)
{
    // Every value is a 25 mm right-aligned roman20 box ending at direita.
    Item it = campo(nome, 0, y, 25.0, roman20(), direita);
    it.kind = tipo;
    it.format = kFormatoValor;
    // Only plain fields hide a zero, so a 0.00 line amount prints blank, while Sum totals always
    // show.
    if (tipo == Item::Field)
        it.visible = [nome](const report::Row& row) { return row.asFloat(nome) != 0; };
    return it;
}

Item pagina(double direita, double y, const report::FontSpec& fonte)
{
    Item it = report::textItem(QStringLiteral("Página 0"), direita - 45.0, y, 45.0, fonte, report::Align::Right);
    it.kind = Item::PageNumber;
    return it;
}

Item tituloCentrado(const QString& texto, double centro, double y)
{
    // 6 characters to the inch: the box grows with the text, centred where the layout puts it
    const double largura = std::max(40.0, texto.size() * 25.4 / 6.0 + 4.0);
    // A short text keeps the 40 mm minimum: 4 characters give 4 × 4.23 + 4 ≈ 20.9 mm, widened to
    // 40.
    return report::textItem(texto, centro - largura / 2, y, largura, titulo(), report::Align::Center);
}

QString data(const report::Row& row)
{
    return text::dateToStr(row.value(QStringLiteral("DATAE")).toDateTime().date());
}

void logo(report::Band& band, const cabecalho::Cliente& c, double x, double y)
{
    // Nothing is added when the logo is switched off or empty, and no other item shifts to fill
    // its place.
    if (!c.mostraLogo || c.logo.isNull())
        return;
    Item it;
    it.kind = Item::Image;
    it.rect = QRectF(x, y, 18.0, 17.5);
    it.image = c.logo;
    band.add(it);
}

void blocoCliente(report::Band& band, const cabecalho::Cliente& c, double x, double logoX)
{
    // The logo goes at logoX, apart from the text column at x.
    logo(band, c, logoX, 6.9);
    band.add(rotulo(c.clnt1, x, 7.1, draft10(12, true)));
    band.add(rotulo(c.endere, x, 11.9));
    band.add(rotulo(c.cgc, x, 15.9));
    band.add(rotulo(QStringLiteral("Exercício:"), x + 41.3, 15.3));
    band.add(rotulo(c.mexer, x + 57.4, 15.3));
}

void rodape(report::Report& r, double x1, double x2, double altura)
{
    r.pageFooter.height = altura;
    // The page footer's only content is a rule 0.5 mm below its top.
    r.pageFooter.add(regua(x1, x2, 0.5));
}

} // namespace partes
