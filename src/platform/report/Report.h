#pragma once
// Banded report definitions: paper and margins in millimetres, bands with
// items at millimetre positions. A report is laid out once into a PageList
// that preview, printing and every export read.
//
// Rows: `Report::rows` is a read-only RowSource walked by index, never a
// dataset's cursor. Wrap a dataset with `r.rows = report::rowsOf(ds);` (the
// dataset's filter and index apply; its cursor and grids stay put), or give a
// plain table with std::make_shared<report::TableRows>(fields, values).
// Callbacks get the record being printed as a `const report::Row&`:
//     item.value = [](const report::Row& row) { return row.asString("BALCO"); };
//     band.beforePrint = [](const report::Row& row) { return row.asFloat("DEBIT") != 0; };
// Read fields through that row, not through the dataset: the dataset's
// current record is not the one being printed.

#include "RowSource.h"
#include "Tabela.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

enum class Paper { Letter, A4 };
enum class LineStyle { Plain, Dotted, Double };
enum class Align { Left, Center, Right, Justify };

// A printer-era font name ("Draft 10cpi", "Roman 20cpi", "Arial") and size.
struct FontSpec {
    QString name = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
};

struct Item {
    enum Kind { Label, Field, Sum, Memo, Line, Image, PageNumber } kind = Label;
    QRectF rect;                 // mm inside the band (height 0 for a one-line text)
    QString text;                // label text, or the page-number format
    QString field;               // data field (Field, Sum, Memo)
    QString format;              // FormatFloat format for numbers
    FontSpec font;
    Align align = Align::Left;
    LineStyle line = LineStyle::Plain;
    QImage image;
    // computes the text instead of a field (Field and Memo)
    std::function<QString(const Row&)> value;
    // with `value`: the figure the text shows, so that exports keep a number
    std::function<double(const Row&)> number;
    // hides the item for the record being printed
    std::function<bool(const Row&)> visible;
    bool stretch = false;        // Memo: grows downward with its text
    bool wrap = true;            // Memo: word wrap
};

struct Band {
    double height = 0;           // mm
    std::vector<Item> items;
    // false skips the band for the record being printed
    std::function<bool(const Row&)> beforePrint;
    // the key a click on the printed band leads to (an account, a line);
    // empty: the band leads nowhere
    std::function<QString(const Row&)> link;
    bool isEmpty() const { return items.empty() && height <= 0; }
    Item& add(Item it) { items.push_back(std::move(it)); return items.back(); }
};

struct Group {
    QString field;               // breaks when its value changes
    std::function<QString(const Row&)> key; // or a computed key
    bool newPage = false;
    bool keepTogether = false;
    // the header again at the top of each page the group runs on to
    bool repeatHeader = false;
    Band header, footer;
};

struct Report {
    Paper paper = Paper::Letter;
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    // walked from first to last; none prints the detail once
    std::shared_ptr<const RowSource> rows;
    Band pageHeader, detail, pageFooter, summary, title;
    std::vector<Group> groups;
    QString name;
    // the printed lines as a table, for reports that have one
    std::optional<Tabela> tabela;

    QSizeF pageSize() const; // mm
};

// A text at (x, y) of a band, `w` wide, one line high.
Item textItem(const QString& text, double x, double y, double w, const FontSpec& font, Align align = Align::Left);

// Page-number formats: "Página 3", "Pag. 03 de 12", "Página 3 de 12", "pag 03".
QString pageText(const QString& format, int page, int count);

} // namespace report
