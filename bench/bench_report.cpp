// Laying out and writing to PDF a long report of plain detail lines (page
// header, date groups with their sums) against a bare QPdfWriter loop that
// draws the same texts at the same positions, in the same run: our own PDF
// path must leave room for the layout and still take half of that loop.
//   bench_report [DIR] [--paginas N]
#include "BenchData.h"
#include "data/Credentials.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QString dir = QStringLiteral("bench-data");
    // Any argument other than "--paginas" followed by a value is taken as the data directory, so
    // the last such argument wins; a non-numeric page count parses as 0.
    int paginas = 10000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--paginas") && i + 1 < args.size())
            paginas = args[++i].toInt();
        else
            dir = args[i];
    }
    try {
        // Opens the benchmark's year data under `dir`; credentials for the year database come from
        // `data::yearCredential()`.
        const demo::Paths p = bench::year(dir, 470);
        db::Connection c;
        c.database = p.yearDb;
        c.user = data::yearCredential().user;
        c.password = data::yearCredential().password;
        db::ClientDataSet ds(QStringLiteral("linhas"));
        ds.connection = &c;
        // The query asks for 58 rows per requested page, so the default 10000 pages selects the
        // first 580,000 rows. Ordering by DATAE keeps each date's rows together, which the date
        // group below relies on.
        ds.commandText = QStringLiteral("SELECT FIRST %1 SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI FROM CONDIA_TCE ORDER BY DATAE, SEQUENCIA").arg(paginas * 58);
        ds.open();
        out << "rows: " << ds.recordCount() << "\n";
        out.flush();

        using report::Item;
        report::Report r;
        r.rows = report::rowsOf(ds);
        const report::FontSpec f8{QStringLiteral("Roman 20cpi"), 8, false};
        // Builds one 8-point item at horizontal position x and width w. Non-label items use their
        // text as the bound field name. Only DEBIT and CREDI fields and sums get the money format.
        auto item = [&](Item::Kind k, const QString& t, double x, double w, report::Align a = report::Align::Left) {
            Item it;
            it.kind = k;
            it.text = t;
            it.field = k == Item::Label ? QString() : t;
            it.rect = QRectF(x, 0.5, w, 0);
            it.font = f8;
            it.align = a;
            if (k != Item::Label && (t == QLatin1String("DEBIT") || t == QLatin1String("CREDI")))
                it.format = QStringLiteral("#,##0.00");
            return it;
        };
        r.pageHeader.height = 16;
        Item title = item(Item::Label, QStringLiteral("DIÁRIO GERAL"), 10, 80);
        // The title replaces the shared 8-point font with a bold 12-point one.
        title.font = {QStringLiteral("Draft 10cpi"), 12, true};
        r.pageHeader.add(title);
        Item pg = item(Item::PageNumber, QStringLiteral("Pag. 00 de 00"), 150, 50, report::Align::Right);
        r.pageHeader.add(pg);
        Item rule;
        rule.kind = Item::Line;
        rule.rect = QRectF(10, 12, 190, 0);
        r.pageHeader.add(rule);
        report::Group g;
        // The group key is the ISO date of DATAE, so rows of the same day form one group whatever
        // their time; for example, any time on 2008-01-31 gives "2008-01-31".
        g.key = [](const report::Row& row) { return row.value(QStringLiteral("DATAE")).toDateTime().date().toString(Qt::ISODate); };
        g.header.height = 4.5;
        g.header.add(item(Item::Field, QStringLiteral("DATAE"), 10, 40));
        g.footer.height = 4.5;
        g.footer.add(item(Item::Sum, QStringLiteral("DEBIT"), 140, 30, report::Align::Right));
        g.footer.add(item(Item::Sum, QStringLiteral("CREDI"), 170, 30, report::Align::Right));
        r.groups.push_back(g);
        r.detail.height = 4;
        r.detail.add(item(Item::Field, QStringLiteral("SEQ"), 10, 18, report::Align::Right));
        r.detail.add(item(Item::Field, QStringLiteral("BALCO"), 30, 25));
        r.detail.add(item(Item::Field, QStringLiteral("DISCRI"), 57, 80));
        r.detail.add(item(Item::Field, QStringLiteral("DEBIT"), 140, 30, report::Align::Right));
        r.detail.add(item(Item::Field, QStringLiteral("CREDI"), 170, 30, report::Align::Right));

        QTemporaryDir tmp;
        // Resident memory is sampled just before layout, so `listKb` is the growth during layout:
        // an estimate of the page list's size.
        const long before = bench::residentKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        report::PageList pages = report::layout(r);
        // Layout and PDF export are timed separately so that both can be printed, and their sum
        // compared with the bare loop.
        const double laid = t.elapsed() / 1000.0;
        const long listKb = bench::residentKb("VmRSS:") - before;
        t.restart();
        report::exportPdf(pages, tmp.filePath(QStringLiteral("engine.pdf")));
        const double written = t.elapsed() / 1000.0;

        // baseline: the same texts and rules at the same positions, nothing else
        t.restart();
        {
            QPdfWriter w(tmp.filePath(QStringLiteral("bare.pdf")));
            w.setResolution(300);
            w.setPageSize(QPageSize(pages.pageSize, QPageSize::Millimeter));
            w.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&w);
            // Items are placed in millimetres, and the writer works at 300 dots per inch. So 1 mm
            // = 300/25.4 ≈ 11.81 dots; a 190 mm rule spans about 2244 dots.
            const double k = 300 / 25.4;
            // Every text in the baseline uses the single 8-point font, including the title.
            const QFont font = report::qtFont(f8);
            painter.setFont(font);
            for (int i = 0; i < pages.count(); ++i) {
                // The writer already holds the first page, so a new page is added only before the
                // second and later ones.
                if (i)
                    w.newPage();
                for (const report::Placed& it : pages.items(i)) {
                    // Lines are drawn horizontally along their rectangle's top edge. Placed kinds
                    // other than Line and Text are not drawn here.
                    if (it.kind == report::Placed::Line)
                        painter.drawLine(QPointF(it.rect.left() * k, it.rect.top() * k), QPointF(it.rect.right() * k, it.rect.top() * k));
                    else if (it.kind == report::Placed::Text)
                        painter.drawText(QRectF(it.rect.left() * k, it.rect.top() * k, it.rect.width() * k, it.rect.height() * k),
                                         Qt::AlignLeft | Qt::AlignTop, pages.textOf(it, i));
                }
            }
        }
        const double bare = t.elapsed() / 1000.0;
        // The ratio printed is (layout + PDF) / bare loop. For example, 3 s of our own work
        // against a 6 s bare loop gives 0.50, right at the target.
        const double ours = laid + written;
        out << QStringLiteral("pages: %1; layout %2 s, PDF %3 s, total %4 s (%5 pages/s); bare QPdfWriter loop %6 s; ratio %7 (target <= 0.5)\n")
                   .arg(pages.count()).arg(laid, 0, 'f', 2).arg(written, 0, 'f', 2).arg(ours, 0, 'f', 2).arg(qRound(pages.count() / ours))
                   .arg(bare, 0, 'f', 2).arg(ours / bare, 0, 'f', 2);
        out << QStringLiteral("page list: about %1 MB (target < 500 MB); peak resident %2 MB\n").arg(listKb / 1024).arg(bench::residentKb("VmHWM:") / 1024);
        // Dividing by `std::max(1, count)` keeps an empty page list from dividing by zero. The sum
        // covers per-page items and texts plus the storage shared across pages.
        const double porPagina = double(pages.bytes() + pages.sharedBytes()) / std::max(1, pages.count());
        out << QStringLiteral("page list bytes per page: %1 (items and texts %2, shared shapes and strings %3; resident growth %4) (target <= 10240)\n")
                   .arg(qRound(porPagina)).arg(qRound(double(pages.bytes()) / std::max(1, pages.count())))
                   .arg(qRound(double(pages.sharedBytes()) / std::max(1, pages.count())))
                   .arg(qRound(listKb * 1024.0 / std::max(1, pages.count())));
    } catch (const db::DbError& e) {
        // A database error while opening or reading the rows ends the run with exit code 1.
        out << "Erro: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
