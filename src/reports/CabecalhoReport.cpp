/*
 * Loads the client block from the year database and draws it into a report band. le reads only the
 * first row of CADCLI and of LOGO, and leaves the fields empty when a table has no rows. adiciona
 * places the logo, when it is to be shown and decoded, then five labels at fixed band positions.
 */
#include "CabecalhoReport.h"

#include "platform/db/Connection.h"

namespace cabecalho {

Cliente le(db::Connection& conexao)
{
    Cliente c;
    db::Query cliente(conexao);
    cliente.open(QStringLiteral("select * from cadcli"));
    if (!cliente.eof()) {
        c.clnt1 = cliente.text(QStringLiteral("CLNT1"));
        c.endere = cliente.text(QStringLiteral("ENDERE"));
        c.cgc = cliente.text(QStringLiteral("CGC"));
        c.mexer = cliente.text(QStringLiteral("MEXER"));
        c.rodape = cliente.text(QStringLiteral("RODAPE"));
    }
    db::Query logo(conexao);
    logo.open(QStringLiteral("select * from logo"));
    if (!logo.eof()) {
        // Only "S" after trimming turns the logo on.
        c.mostraLogo = logo.text(QStringLiteral("MOSTRA")).trimmed() == QLatin1String("S");
        // Empty or undecodable data gives a null image, which adiciona skips.
        c.logo = QImage::fromData(logo.field(QStringLiteral("LOGO")).toByteArray());
    }
    return c;
}

void adiciona(report::Band& band, const Cliente& c)
{
    using report::Item;
    // Both the flag and a decoded image are needed for the logo to print.
    if (c.mostraLogo && !c.logo.isNull()) {
        Item logo;
        logo.kind = Item::Image;
        logo.rect = QRectF(21.7, 6.9, 18.0, 17.5);
        logo.image = c.logo;
        band.add(logo);
    }
    auto label = [&](const QString& t, double x, double y, const char* font, double pt, bool bold) {
        Item it;
        it.text = t;
        // Each label is 120 wide with zero height, leaving the height to the font.
        it.rect = QRectF(x, y, 120, 0);
        it.font = {QString::fromLatin1(font), pt, bold};
        band.add(it);
    };
    label(c.clnt1, 41.0, 7.1, "Draft 10cpi", 12, true);
    label(c.endere, 41.0, 11.9, "Roman 20cpi", 8, false);
    label(c.cgc, 41.0, 15.9, "Roman 20cpi", 8, false);
    label(QStringLiteral("Exercício:"), 82.3, 15.3, "Roman 20cpi", 8, false);
    label(c.mexer, 98.4, 15.3, "Roman 20cpi", 8, false);
}

} // namespace cabecalho
