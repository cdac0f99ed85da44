// The report engine on its page list, the exports, the dot-matrix pages,
// the print parameters and the chart and histories printouts.
#include "TestDatabases.h"

#include "catalogs/HistoricosReport.h"
#include "catalogs/ui/UimprimePlano.h"
#include "data/Udados.h"
#include "platform/dotmatrix/DotMatrix.h"
#include "platform/dotmatrix/ui/DotMatrixPreview.h"
#include "platform/ui/Messages.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "platform/report/ui/Preview.h"
#include "reports/ui/ParamImp.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

using report::Item;

namespace {

Item label(const QString& t, double x, double y)
{
    // A fixed text item at (x, y) with width 60 and height 0.
    Item it;
    it.text = t;
    it.rect = QRectF(x, y, 60, 0);
    return it;
}

Item field(const char* name, double x, const QString& format = {})
{
    // A Field item that shows the named column at x on the band's top edge, with width 40 and an
    // optional format mask.
    Item it;
    it.kind = Item::Field;
    it.field = QString::fromLatin1(name);
    it.rect = QRectF(x, 0, 40, 0);
    it.format = format;
    return it;
}

QStringList textsOf(const report::PageList& pl, int page)
{
    // The resolved texts of one page's Text items, in the order the page list holds them. textOf
    // gets the page index so that page-number items resolve for that page.
    QStringList out;
    for (const auto& p : pl.items(page))
        if (p.kind == report::Placed::Text)
            out << pl.textOf(p, page);
    return out;
}

QString pdfText(const QString& pdf)
{
    // Runs the external pdftotext with -layout and writes to standard output ("-"), waiting up to
    // 30 s. If the tool is absent or fails, the result is empty and any comparison against it
    // fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A text's lines with runs of blanks as one, blank lines and page breaks left out.
QStringList linhasNaoVazias(const QString& text)
{
    QStringList out;
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        // pdftotext separates pages with form feeds, so they are removed before the blanks are
        // collapsed.
        const QString s = QString(l).remove(QLatin1Char('\f')).simplified();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

// A workbook's first sheet, cell by cell in reading order, shared strings resolved.
struct Celula {
    // The row number taken from the cell reference, e.g. 3 for "B3".
    int linha = 0;
    // The column letters of the cell reference, e.g. "B" for "B3".
    QString coluna;
    QString texto;
    // True when the cell holds its own value rather than an index into the shared strings.
    bool numero = false;
};
using Planilha = QList<Celula>;

Planilha planilhaDe(const QString& xlsx)
{
    // unzip -p writes one member of the workbook archive to standard output, which is read back as
    // UTF-8.
    const auto membro = [&](const char* nome) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QString::fromLatin1(nome)});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QStringList compartilhados;
    // Shared strings are collected in file order, so a string's position in the list is the index
    // that cells store in their value.
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto it = si.globalMatch(membro("xl/sharedStrings.xml")); it.hasNext();)
        compartilhados << it.next().captured(1);
    Planilha out;
    // The captures are the column letters, the row, the remaining attributes and the value. Only
    // cells with a <v> element match.
    const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+)(\\d+)\"([^>]*)><v>([^<]*)</v></c>"));
    for (auto it = c.globalMatch(membro("xl/worksheets/sheet1.xml")); it.hasNext();) {
        const auto m = it.next();
        // t="s" marks a value that is an index into the shared strings.
        const bool compartilhado = m.captured(3).contains(QLatin1String("t=\"s\""));
        // An out-of-range index yields an empty string through QList::value.
        out << Celula{m.captured(2).toInt(), m.captured(1), compartilhado ? compartilhados.value(m.captured(4).toInt()) : m.captured(4),
                      !compartilhado};
    }
    return out;
}

} // namespace

// Each test runs against a fresh installation and data module, built in init and dropped in
// cleanup.
class TstReport : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // The data module is created after the customer row exists.
    std::unique_ptr<data::Tdm> m_dm;
    // A raw pointer into m_inst's year connection. It is valid only while m_inst lives and is
    // reset with it in cleanup.
    db::Connection* m_year = nullptr;

    // 30 journal lines over three months
    std::unique_ptr<db::ClientDataSet> lines()
    {
        // Inserts 30 journal lines. SEQ runs 1..30, DEBIT is 10×SEQ, and the month is 1 + i/10, so
        // SEQ 1–10 fall in January, 11–20 in February and 21–30 in March (SEQ 15: i = 14, month 2,
        // DEBIT 150). The dataset reads them through the data module's connection, computes MES
        // from DATAE and is ordered by SEQ.
        QString sql;
        for (int i = 0; i < 30; ++i)
            sql += QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, DEBIT, DISCRI) VALUES (0, %1, '2008-%2-10', %3, 'LINHA %1');")
                       .arg(i + 1).arg(1 + i / 10).arg(10 * (i + 1));
        testing::exec(*m_year, sql);
        auto ds = std::make_unique<db::ClientDataSet>();
        ds->connection = &m_dm->Conexao;
        ds->commandText = QStringLiteral("SELECT SEQ, DATAE, DEBIT, DISCRI, EXTRACT(MONTH FROM DATAE) AS MES FROM CONDIA_TCE");
        ds->open();
        ds->setIndexFieldNames(QStringLiteral("SEQ"));
        return ds;
    }

    // a small red logo, shown or not
    void insereLogo(const QString& mostra)
    {
        // Encodes a 10×10 red image as PNG and inserts it as a hex blob literal x'...', together
        // with the quoted MOSTRA flag that decides whether the logo is printed.
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        testing::exec(*m_year, QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', %2)").arg(QString::fromLatin1(png.toHex()), db::quoted(mostra)));
    }

private slots:
    void init()
    {
        // Every test starts from a new installation. The customer row inserted here supplies the
        // name, address, document, year and footer texts that the printouts show.
        m_inst = std::make_unique<testing::Installation>();
        m_year = m_inst->year.get();
        testing::exec(*m_year, QStringLiteral("INSERT INTO CADCLI (CLNT1, ENDERE, CGC, MEXER, RODAPE) VALUES ('PREFEITURA DE TESTE', 'RUA A', '1/0001', '2008', 'RODAPE DO CLIENTE');"));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        // The data module is released before the installation, the reverse of their creation
        // order.
        m_dm.reset();
        m_inst.reset();
    }

    void pageTexts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // The zeros in the mask stand for the page and the total. A double zero pads to two
        // digits, and a single zero is left unpadded. With page 3 of 12, "Pag. 00 de 00" gives
        // "Pag. 03 de 12".
        QTest::newRow("Página") << "Página 0" << "Página 3";
        QTest::newRow("Pag. 00 de 00") << "Pag. 00 de 00" << "Pag. 03 de 12";
        QTest::newRow("Página de") << "Página 0 de 0" << "Página 3 de 12";
        QTest::newRow("pag 00") << "pag 00" << "pag 03";
    }
    void pageTexts()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // pageText is called with page 3 of 12 for every row.
        QCOMPARE(report::pageText(format, 3, 12), expected);
    }

    void groupsSumsAndPageCount()
    {
        // The data is grouped by month with a new page per group, so each month fills its own
        // page.
        auto ds = lines();
        report::Report r;
        r.rows = report::rowsOf(*ds);
        r.pageHeader.height = 20;
        Item pg = label(QStringLiteral("Pag. 00 de 00"), 150, 5);
        // A PageNumber item resolves its mask against the final page count after layout.
        pg.kind = Item::PageNumber;
        r.pageHeader.add(pg);
        report::Group g;
        g.field = QStringLiteral("MES");
        g.newPage = true;
        g.header.height = 6;
        Item mes = field("MES", 10);
        g.header.add(mes);
        g.footer.height = 6;
        Item sum = field("DEBIT", 100, QStringLiteral("#,##0.00"));
        sum.kind = Item::Sum;
        g.footer.add(sum);
        r.groups.push_back(g);
        r.detail.height = 5;
        r.detail.add(field("SEQ", 10));
        r.detail.add(field("DEBIT", 100, QStringLiteral("#,##0.00")));
        r.summary.height = 6;
        // The summary band carries a copy of the group's Sum item, but there it accumulates over
        // all rows instead of restarting per group.
        Item total = sum;
        r.summary.add(total);
        const report::PageList pl = report::layout(r);
        // The group breaks on MES with newPage set, so the three months give three pages.
        QCOMPARE(pl.count(), 3); // one page per month
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("Pag. 01 de 03")));
        QVERIFY(textsOf(pl, 2).contains(QStringLiteral("Pag. 03 de 03")));
        // sums per group restart; the summary sums everything
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("550,00")));  // 10+...+100
        QVERIFY(textsOf(pl, 1).contains(QStringLiteral("1.550,00")));
        QVERIFY(textsOf(pl, 2).contains(QStringLiteral("4.650,00"))); // summary 10+...+300
        QVERIFY(textsOf(pl, 2).contains(QStringLiteral("2.550,00")));
    }

    void groupHeaderRepeatsOnItsNextPages_data()
    {
        QTest::addColumn<bool>("repete");
        QTest::newRow("repeated") << true;
        QTest::newRow("once") << false;
    }

    void groupHeaderRepeatsOnItsNextPages()
    {
        QFETCH(bool, repete);
        // 120 rows: SEQ 1–60 under CONTA 1 and 61–120 under CONTA 2.
        std::vector<std::vector<QVariant>> linhas;
        for (int i = 1; i <= 120; ++i) // two accounts of 60 lines: about two pages each
            linhas.push_back({QStringLiteral("CONTA %1").arg(i <= 60 ? 1 : 2), i});
        report::Report r;
        r.rows = std::make_shared<report::TableRows>(QStringList{QStringLiteral("CONTA"), QStringLiteral("SEQ")}, std::move(linhas));
        r.pageHeader.height = 20;
        r.pageHeader.add(label(QStringLiteral("CABEÇALHO"), 10, 5));
        report::Group g;
        g.field = QStringLiteral("CONTA");
        g.newPage = true;
        // With repeatHeader off, the account header is printed only on the page where its account
        // begins.
        g.repeatHeader = repete;
        g.header.height = 6;
        g.header.add(field("CONTA", 10));
        g.footer.height = 6;
        g.footer.add(label(QStringLiteral("FIM DA CONTA"), 10, 0));
        r.groups.push_back(g);
        r.detail.height = 5;
        r.detail.add(field("SEQ", 10));
        const report::PageList pl = report::layout(r);
        QVERIFY(pl.count() >= 4);
        for (int p = 0; p < pl.count(); ++p) {
            const QStringList t = textsOf(pl, p);
            QCOMPARE(t.value(0), QStringLiteral("CABEÇALHO"));
            // the first text under the page header: the account when it starts here or is repeated, else a line
            const bool comeca = t.value(1).startsWith(QStringLiteral("CONTA"));
            // When the account header is present, it is text 1 and the first line's SEQ is text 2.
            // Otherwise SEQ is text 1.
            const int primeira = t.value(comeca ? 2 : 1).toInt();
            // A page begins an account only when its first line is SEQ 1 or SEQ 61.
            const bool iniciaConta = primeira == 1 || primeira == 61;
            // The header shows up exactly when it is repeated or when its account starts on that
            // page.
            QCOMPARE(comeca, repete || iniciaConta);
            if (comeca)
                QCOMPARE(t.value(1), QStringLiteral("CONTA %1").arg(primeira <= 60 ? 1 : 2));
        }
    }

    // A dataset shown in a grid stays on its row, and its grid hears nothing,
    // while the report walks every row.
    void printingLeavesTheDataSetAlone()
    {
        // The dataset is indexed by SEQ, so record number 7 is the line with SEQ 7.
        auto ds = lines();
        ds->setRecNo(7);
        // Counts every notification the dataset sends to its observers. A nonzero count would mean
        // the layout moved or reset the grid's cursor.
        struct Listener : db::DataSetObserver {
            int told = 0;
            void dataSetReset() override { ++told; }
            void rowChanged(int) override { ++told; }
            void cursorMoved(int) override { ++told; }
            void dataSetDestroyed() override {}
        } listener;
        ds->addObserver(&listener);
        int scrolls = 0;
        ds->afterScroll = [&](db::ClientDataSet&) { ++scrolls; };
        report::Report r;
        r.rows = report::rowsOf(*ds);
        r.detail.height = 5;
        r.detail.add(field("SEQ", 10));
        Item discri;
        discri.kind = Item::Field;
        discri.rect = QRectF(60, 0, 60, 0);
        // A computed field reads DISCRI from the row handed to it and lowercases it, which shows
        // that values come from the row snapshot and not from the dataset's cursor.
        discri.value = [](const report::Row& row) { return row.asString(QStringLiteral("DISCRI")).toLower(); };
        r.detail.add(discri);
        const report::PageList pl = report::layout(r);
        QStringList all;
        for (int pg = 0; pg < pl.count(); ++pg)
            all += textsOf(pl, pg);
        QVERIFY(all.contains(QStringLiteral("1")) && all.contains(QStringLiteral("30")));
        QVERIFY(all.contains(QStringLiteral("linha 30")));
        QCOMPARE(ds->recNo(), 7);
        QCOMPARE(ds->fieldByName(QStringLiteral("SEQ")).asInteger(), 7);
        QCOMPARE(listener.told, 0);
        QCOMPARE(scrolls, 0);
        // listener is declared after ds, so it is destroyed first. It is detached here so that ds
        // never calls into a destroyed observer.
        ds->removeObserver(&listener);
    }

    void plainTableRows()
    {
        report::Report r;
        // TableRows takes the column names and then one vector of values per row, in that column
        // order.
        r.rows = std::make_shared<report::TableRows>(QStringList{QStringLiteral("CONTA"), QStringLiteral("VALOR")},
                                                     std::vector<std::vector<QVariant>>{{QStringLiteral("111"), 10.5}, {QStringLiteral("112"), 3.0}});
        r.detail.height = 5;
        r.detail.add(field("CONTA", 10));
        r.detail.add(field("VALOR", 60, QStringLiteral("#,##0.00")));
        r.summary.height = 5;
        Item sum = field("VALOR", 60, QStringLiteral("#,##0.00"));
        sum.kind = Item::Sum;
        r.summary.add(sum);
        const report::PageList pl = report::layout(r);
        // The texts come row by row, then the summary: 10,50 + 3,00 = 13,50.
        QCOMPARE(textsOf(pl, 0), (QStringList{"111", "10,50", "112", "3,00", "13,50"}));
        // The placed VALOR item keeps the fact that it is numeric and its raw value, besides the
        // formatted text.
        QVERIFY(pl.items(0)[1].numeric);
        QCOMPARE(pl.items(0)[1].value, 10.5);
    }

    void stretchingMemoPushesDetails()
    {
        auto ds = lines();
        report::Report r;
        r.rows = report::rowsOf(*ds);
        r.detail.height = 5;
        r.detail.add(field("SEQ", 10));
        Item memo;
        memo.kind = Item::Memo;
        memo.rect = QRectF(30, 0, 40, 0);
        memo.stretch = true;
        memo.value = [](const report::Row& row) {
            // The pattern puts a space after every 9 x's, so 600 x's become 66 nine-letter words
            // plus a 6-letter tail. The memo can then wrap inside its 40-wide box.
            return row.asInteger(QStringLiteral("SEQ")) == 2 ? QString(600, QLatin1Char('x')).replace(QRegularExpression(QStringLiteral("(x{9})")), QStringLiteral("\\1 "))
                                                                           : QStringLiteral("curto");
        };
        r.detail.add(memo);
        const report::PageList pl = report::layout(r);
        // Returns the page and top of the first placed item whose text is t, or (-1, 0) when there
        // is none.
        auto topOf = [&](const QString& t) {
            for (int pg = 0; pg < pl.count(); ++pg)
                for (const auto& p : pl.items(pg))
                    if (pl.textOf(p, pg) == t)
                        return std::make_pair(pg, p.rect.top());
            return std::make_pair(-1, 0.0);
        };
        const auto second = topOf(QStringLiteral("2"));
        const auto third = topOf(QStringLiteral("3"));
        QCOMPARE(second.first, 0);
        // The stretched memo of SEQ 2 pushes SEQ 3 down by more than 30 units, against the 5-unit
        // detail height.
        QVERIFY2(third.second - second.second > 30, qPrintable(QString::number(third.second - second.second)));
        // with a memo taller than what is left of the page, it moves to the next page
        report::Report tall;
        tall.rows = report::rowsOf(*ds);
        tall.detail.height = 5;
        tall.detail.add(field("SEQ", 10));
        Item big = memo;
        // Only SEQ 20 gets the 5000-character memo. Every other row's memo is empty.
        big.value = [](const report::Row& row) { return row.asInteger(QStringLiteral("SEQ")) == 20 ? QString(5000, QLatin1Char('y')).replace(QRegularExpression(QStringLiteral("(y{9})")), QStringLiteral("\\1 ")) : QString(); };
        tall.detail.add(big);
        const report::PageList pl2 = report::layout(tall);
        QVERIFY(pl2.count() >= 2);
        // The tall row is not started at the bottom of page 1. Its SEQ text appears only on page
        // 2.
        QVERIFY(!textsOf(pl2, 0).contains(QStringLiteral("20")));
        QVERIFY(textsOf(pl2, 1).contains(QStringLiteral("20")));
    }

    void logoOnlyWhenShown_data()
    {
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<int>("images");
        // Only "S" shows the logo. "N" and an empty flag both leave it out.
        QTest::newRow("S") << "S" << 1;
        QTest::newRow("N") << "N" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void logoOnlyWhenShown()
    {
        QFETCH(QString, mostra);
        QFETCH(int, images);
        insereLogo(mostra);
        db::ClientDataSet q;
        // relhistoricos::relatorio builds the histories printout on the data module, with q as its
        // dataset.
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        const report::PageList pl = report::layout(r);
        int count = 0;
        for (const auto& p : pl.items(0))
            count += p.kind == report::Placed::Image ? 1 : 0;
        QCOMPARE(count, images);
    }

    // Each export of one printout holds its texts in reading order, the
    // codes under their heading.
    void exports()
    {
        // Two standard histories, inserted in code order.
        const QList<std::pair<int, QString>> historicos{{1, QStringLiteral("PAGAMENTO DE FOLHA")}, {2, QStringLiteral("TARIFAS BANCARIAS")}};
        for (const auto& [codigo, texto] : historicos)
            testing::exec(*m_year, QStringLiteral("INSERT INTO CONHIS VALUES (%1, %2);").arg(codigo).arg(db::quoted(texto)));
        const QString titulo = QStringLiteral("LISTAGEM DE HISTÓRICOS PADRÕES DO DIÁRIO RAZÃO");
        // as init() fills the customer's record
        QStringList textos{QStringLiteral("PREFEITURA DE TESTE"), QStringLiteral("RUA A"), QStringLiteral("1/0001"),
                           QStringLiteral("Exercício:"), QStringLiteral("2008"), titulo, QStringLiteral("pag 01"),
                           QStringLiteral("COD"), QStringLiteral("DISCRIMINAÇÃO")};
        // The PDF and text exports lay items out as lines, so texts on one baseline merge into one
        // line, e.g. "1/0001 Exercício: 2008" and "COD DISCRIMINAÇÃO". The spreadsheet and HTML
        // keep each text separate, as in textos.
        QStringList linhas{QStringLiteral("PREFEITURA DE TESTE"), QStringLiteral("RUA A"), QStringLiteral("1/0001 Exercício: 2008"),
                           titulo, QStringLiteral("pag 01"), QStringLiteral("COD DISCRIMINAÇÃO")};
        for (const auto& [codigo, texto] : historicos) {
            textos << QString::number(codigo) << texto;
            linhas << QString::number(codigo) + QLatin1Char(' ') + texto;
        }

        db::ClientDataSet q;
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        // exportTo chooses the format from the file's extension.
        report::PreviewWindow w(report::layout(r), QStringLiteral("Históricos"));
        QTemporaryDir out;
        const auto arquivo = [&](const char* nome) { return out.filePath(QString::fromLatin1(nome)); };

        QVERIFY(w.exportTo(arquivo("h.pdf")));
        QCOMPARE(linhasNaoVazias(pdfText(arquivo("h.pdf"))), linhas);

        QVERIFY(w.exportTo(arquivo("h.txt")));
        QFile txt(arquivo("h.txt"));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(txt.readAll());
        QCOMPARE(linhasNaoVazias(texto), linhas);
        // the columns line up with their headings
        const QStringList brutas = texto.split(QLatin1Char('\n'));
        // The first raw line that contains t, or an empty string.
        const auto linhaCom = [&](const QString& t) {
            for (const QString& l : brutas)
                if (l.contains(t))
                    return l;
            return QString();
        };
        for (const auto& [codigo, historico] : historicos) {
            const QString l = linhaCom(historico);
            // The code starts in the same character column as the COD heading, and the history
            // starts in the same column as DISCRIMINAÇÃO.
            QCOMPARE(l.indexOf(QString::number(codigo)), linhaCom(QStringLiteral("COD")).indexOf(QStringLiteral("COD")));
            QCOMPARE(l.indexOf(historico), linhaCom(QStringLiteral("DISCRIMINAÇÃO")).indexOf(QStringLiteral("DISCRIMINAÇÃO")));
        }

        QVERIFY(w.exportTo(arquivo("h.xlsx")));
        const Planilha planilha = planilhaDe(arquivo("h.xlsx"));
        QStringList celulas;
        for (const Celula& c : planilha)
            celulas << c.texto;
        QCOMPARE(celulas, textos);
        const auto celula = [&](const QString& t) {
            for (const Celula& c : planilha)
                if (c.texto == t)
                    return c;
            // A default Celula (row 0, no column) is returned when the text is absent, so the
            // comparisons below then fail.
            return Celula{};
        };
        for (const auto& [codigo, historico] : historicos) {
            const Celula cod = celula(QString::number(codigo));
            const Celula hist = celula(historico);
            // Codes go out as numeric cells, not as shared strings.
            QVERIFY2(cod.numero, "the code is a number");
            QCOMPARE(cod.linha, hist.linha);
            QCOMPARE(cod.coluna, celula(QStringLiteral("COD")).coluna);
            QCOMPARE(hist.coluna, celula(QStringLiteral("DISCRIMINAÇÃO")).coluna);
        }

        QVERIFY(w.exportTo(arquivo("h.html")));
        QFile html(arquivo("h.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(html.readAll()));
        // Only the HTML export adds a "Página 1 de 1" line after the other texts.
        QCOMPARE(linhasNaoVazias(doc.toPlainText()), textos + QStringList{QStringLiteral("Página 1 de 1")});

        // The PNG export writes one numbered file per page. This printout has one page, so
        // h_002.png must not exist.
        QVERIFY(w.exportTo(arquivo("h.png")));
        QVERIFY(!QImage(arquivo("h_001.png")).isNull());
        QVERIFY(!QFile::exists(arquivo("h_002.png")));
        // find matches "tarifas" against "TARIFAS BANCARIAS", returning the page index 0. It
        // returns -1 when nothing matches.
        QCOMPARE(w.find(QStringLiteral("tarifas")), 0);
        QCOMPARE(w.find(QStringLiteral("não existe")), -1);
    }

    void printParameters()
    {
        // The parameters file must not exist yet, so the dialog opens with its defaults.
        QVERIFY(!QFile::exists(paramimp::arquivo()));
        {
            TfrmParamImp d;
            d.show();
            QVERIFY(!d.chkVer->isChecked());
            QVERIFY(!d.chkImpMatricial->isChecked());
            d.chkImpMatricial->setChecked(true);
            d.btnOK->click();
        }
        QFile f(paramimp::arquivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ini = f.readAll();
        // Sections and keys are written with CRLF line ends. The screen preview choice is N and
        // the dot-matrix choice is S.
        QVERIFY(ini.contains("[PARAMIMP]\r\nVER=N"));
        QVERIFY(ini.contains("[PARAMIMPMAT]\r\nVER=S"));
        QVERIFY(paramimp::impressoraMatricial());
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Rewrites the file with a lowercase "s". The dialog then reads the option as unticked, so
        // only "S" counts as yes.
        f.write("[PARAMIMP]\r\nVER=s\r\n");
        f.close();
        TfrmParamImp d;
        d.show();
        QVERIFY(!d.chkVer->isChecked()); // lower case reads unticked
    }

    void chartPrintoutClasses()
    {
        testing::exec(*m_year, QStringLiteral(
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('10000000000', ' ', 'ATIVO', 100, 0, 100);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('11111010000', 'F', 'BANCO', 100, 0, 100);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('21210010000', 'F', 'FORNECEDORES', 0, 0, 0);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS', 0, 50, -50);"));
        db::ClientDataSet q;
        // nothing chosen: every class, a page per class
        imprimeplano::abre(q, *m_dm, imprimeplano::prefixo(QString()));
        QCOMPARE(q.recordCount(), 4);
        report::Report all = imprimeplano::relatorio(*m_dm, q, false);
        const report::PageList pl = report::layout(all);
        QCOMPARE(pl.count(), 3);
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("ATIVO")));
        QVERIFY(textsOf(pl, 1).contains(QStringLiteral("PASSIVO")));
        // BALCO 11111010000 is printed grouped as 11111.01.00.00.
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("11111.01.00.00")));
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("Página 1 de 3")));
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("RODAPE DO CLIENTE")));
        // "3 - DESPESAS": DESPESA in the report, DESPESAS on the dot-matrix page
        imprimeplano::abre(q, *m_dm, imprimeplano::prefixo(QStringLiteral("3 - DESPESAS")));
        QCOMPARE(q.recordCount(), 1);
        report::Report desp = imprimeplano::relatorio(*m_dm, q, false);
        QVERIFY(textsOf(report::layout(desp), 0).contains(QStringLiteral("DESPESA")));
        dotmatrix::Document doc;
        imprimeplano::matricial(doc, *m_dm, q, false);
        // Index 8 is the ninth line of the dot-matrix page, where the class title sits.
        QCOMPARE(doc.pageText(0).split(QLatin1Char('\n'))[8], QStringLiteral("DESPESAS"));
        // with values: the account without movement leaves the report, stays on the dot-matrix page
        imprimeplano::abre(q, *m_dm, QStringLiteral("_"));
        // The Report lives on the heap only for this full expression. layout copies out what it
        // needs before the Report is destroyed.
        const report::PageList valued = report::layout(*std::make_unique<report::Report>(imprimeplano::relatorio(*m_dm, q, true)));
        bool fornecedores = false;
        for (int i = 0; i < valued.count(); ++i)
            fornecedores = fornecedores || textsOf(valued, i).contains(QStringLiteral("FORNECEDORES"));
        QVERIFY(!fornecedores);
        dotmatrix::Document withValues;
        imprimeplano::matricial(withValues, *m_dm, q, true);
        const QString page = withValues.pageText(0);
        QVERIFY(page.contains(QStringLiteral("FORNECEDORES")));
        const QStringList rows = page.split(QLatin1Char('\n'));
        // compressed lines sit on the 17 cpi grid: column 55 is cell 77
        QCOMPARE(rows[11].mid(77, 14), QStringLiteral("          0,00"));
        QCOMPARE(rows[6].mid(54, 29), QStringLiteral("Credito     Debito      Saldo"));
        // The dot-matrix text replaces accented letters, so "Pág" appears as "Pag".
        QCOMPARE(rows[4].mid(85), QStringLiteral("Pág: 001").replace(QStringLiteral("á"), QStringLiteral("a")));
    }

    void dotMatrixPagesOf120()
    {
        QString sql;
        for (int i = 0; i < 120; ++i)
            sql += QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('1%1', 'F', 'CONTA %2');").arg(i, 10, 10, QLatin1Char('0')).arg(i);
        testing::exec(*m_year, sql);
        db::ClientDataSet q;
        imprimeplano::abre(q, *m_dm, QStringLiteral("1"));
        dotmatrix::Document doc;
        imprimeplano::matricial(doc, *m_dm, q, false);
        QCOMPARE(doc.pageCount(), 3);
        auto accounts = [&](int pg) {
            int n = 0;
            // The first nine lines are the page heading. Account lines are the later ones that
            // begin with '1'.
            for (const QString& l : doc.pageText(pg).split(QLatin1Char('\n')).mid(9))
                n += l.startsWith(QLatin1Char('1')) ? 1 : 0;
            return n;
        };
        // 120 accounts at 49 per page give 49 + 49 + 22 over three pages.
        QCOMPARE(accounts(0), 49);
        QCOMPARE(accounts(1), 49);
        QCOMPARE(accounts(2), 22);
    }

    void dotMatrixOutput()
    {
        dotmatrix::Document doc;
        doc.begin();
        // write takes the line, the column, the text and a font letter. Accented letters come out
        // unaccented in both the page text and the byte stream.
        doc.write(1, 3, QStringLiteral("Exercício AÇÃO"), 'B');
        // Compressed column 95 starts at 940/7 ≈ 134.3, so cell 134. Column 96 starts at 950, and
        // only two 7-wide cells (938 and 945) start before it, so "Z" is dropped.
        doc.write(2, 95, QStringLiteral("XYZ"), 'C'); // cut at column 96
        QCOMPARE(doc.pageText(0).split(QLatin1Char('\n'))[0], QStringLiteral("  Exercicio ACAO"));
        QCOMPARE(doc.pageText(0).split(QLatin1Char('\n'))[1], QString(134, QLatin1Char(' ')) + QStringLiteral("XY"));
        const QByteArray esc = doc.escp();
        // ESC @ starts the stream and a form feed ends the page. Each run is placed with ESC $,
        // whose 1/60-inch position is half the 1/120-inch offset: 20/2 = 10 for column 3 and 940/2
        // = 470 for column 95. The explicit lengths 20 and 9 keep the embedded zero byte.
        QVERIFY(esc.startsWith("\x1b@"));
        QVERIFY(esc.contains(QByteArray("\x1b" "E\x1b$\x0a\x00" "Exercicio ACAO", 20)));
        QVERIFY(esc.contains(QByteArray("\x0f\x1b$\xd6\x01XY\r\n", 9)));
        QVERIFY(esc.endsWith("\f"));
    }

    // Fields written at their columns keep their own cells whatever the pitch.
    void dotMatrixCells_data()
    {
        // Each row is one or more writes separated by commas. Every write is font letter, column
        // and text separated by colons.
        QTest::addColumn<QString>("escrita");   // font:column:text, ...
        QTest::addColumn<int>("linha");         // the line of the page text checked
        QTest::addColumn<QString>("esperado");
        QTest::newRow("compressed code then title at column 10")
            << "C:1:11111010000,C:10:BANCO DO BRASIL" << 1 << "11111010000  BANCO DO BRASIL";
        QTest::newRow("normal text at columns") << "N:1:CONTA,N:10:TITULO" << 1 << "CONTA    TITULO";
        // An expanded letter takes two cells, so "AB" at column 1 puts A at 1 and B at 3, and C at
        // column 5 follows one blank later.
        QTest::newRow("expanded takes two columns") << "E:1:AB,N:5:C" << 1 << "A B C";
        QTest::newRow("later text replaces the cells it covers") << "N:1:ABCDEF,N:3:x" << 1 << "ABxDEF";
        // An en dash, curly quotes and an ellipsis are printed as their plain ASCII forms.
        QTest::newRow("en dash and quotes") << QStringLiteral("N:1:A\u2013B \u201cC\u201d \u2026") << 1 << "A-B \"C\" ...";
        // A character outside the BMP is a surrogate pair in QString, yet it becomes a single '?'.
        QTest::newRow("emoji is one mark") << QStringLiteral("N:1:x\U0001F600y") << 1 << "x?y";
    }
    void dotMatrixCells()
    {
        QFETCH(QString, escrita);
        QFETCH(int, linha);
        QFETCH(QString, esperado);
        dotmatrix::Document doc;
        doc.begin();
        for (const QString& w : escrita.split(QLatin1Char(','))) {
            const QStringList p = w.split(QLatin1Char(':'));
            // p[0][0] is the font letter handed to write.
            doc.write(linha, p[1].toInt(), p[2], p[0][0].toLatin1());
        }
        QCOMPARE(doc.pageText(0).split(QLatin1Char('\n'))[linha - 1], esperado);
    }

    void dotMatrixAmountsInTheirSlots()
    {
        dotmatrix::Document doc;
        doc.begin();
        // writeRight right-aligns the text in a 14-cell slot that starts at the given column.
        doc.writeRight(1, 55, 14, QStringLiteral("999.999.999,99"), 'C');
        doc.writeRight(1, 67, 14, QStringLiteral("-999.999.999,99"), 'C');
        doc.writeRight(1, 78, 14, QStringLiteral("1,00"), 'C');
        // 1/120 inch: column c starts at (c-1)*10, a compressed cell is 7 wide
        const auto& g = doc.glyphs(0, 1);
        // Column 55 starts at (55−1)×10 = 540. The 14-character amount fills the slot, so its
        // first digit is at 540.
        QCOMPARE(g.front().x, 540);
        QCOMPARE(g.front().c, QLatin1Char('9'));
        // The 14th glyph is at 540 + 13×7 = 631 and ends at 638, short of column 67 at 660.
        QCOMPARE(g[13].x + 7, 540 + 98);
        QVERIFY(g[13].x + 7 <= 660); // the credit never reaches the debit's slot
        QCOMPARE(g[14].x, 660);
        // The 15-character negative amount does not fit its 14 cells, and its slot begins with
        // '*'.
        QCOMPARE(g[14].c, QLatin1Char('*'));
        QCOMPARE(g.back().c, QLatin1Char('0'));
        // "1,00" is right-aligned, so its last glyph ends where the slot ends: 770 + 14×7 = 868.
        QCOMPARE(g.back().x + 7, 770 + 98);
    }

    // The chart's dot-matrix page with values, against the page kept in tests/platform/golden.
    void dotMatrixChartGolden()
    {
        // The title is exactly 45 characters, including an en dash, and the other rows carry the
        // largest amounts and a very long title.
        const QString titulo45 = QStringLiteral("PRESTACAO DE SERVICOS TERCEIROS \u2013 PESSOA FISI");
        QCOMPARE(titulo45.size(), 45);
        testing::exec(*m_year, QStringLiteral(
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('30000000000', ' ', 'DESPESA', 0, 0, 0);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('33390360100', 'F', '%1', 999999999.99, 1234567.891, 999999999.99);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS E LUBRIFICANTES AUTOMOTIVOS DE TODA A FROTA DO MUNICIPIO E DAS ENTIDADES', 0, 999999999.99, -999999999.99);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('33190040300', 'F', '13o SALARIO', 98765.4, 1.5, 98763.9);").arg(titulo45));
        db::ClientDataSet q;
        imprimeplano::abre(q, *m_dm, QStringLiteral("3"));
        dotmatrix::Document doc;
        imprimeplano::matricial(doc, *m_dm, q, true);
        QCOMPARE(doc.pageCount(), 1);
        // Setting DIARIO_GOLDEN_OUT writes the page text to that path, so the golden file can be
        // produced again.
        if (qEnvironmentVariableIsSet("DIARIO_GOLDEN_OUT"))
            doc.saveText(qEnvironmentVariable("DIARIO_GOLDEN_OUT"));
        QFile f(QStringLiteral(DIARIO_TESTS_DIR "/platform/golden/plano_matricial_valores.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The golden file is read as Latin-1.
        const QStringList expected = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
        const QStringList got = doc.pageText(0).split(QLatin1Char('\n'));
        // Lines are compared one by one so that a failure names the first line that differs. The
        // line counts are checked only after that.
        for (int i = 0; i < std::min(got.size(), expected.size()); ++i)
            QCOMPARE(got[i], expected[i]);
        QCOMPARE(got.size(), expected.size());
    }

    void dotMatrixPrintFailureIsReported()
    {
        // MessageRecorder captures the message boxes shown while it lives.
        ui::MessageRecorder rec;
        dotmatrix::Document doc;
        doc.begin();
        doc.write(1, 1, QStringLiteral("X"));
        dotmatrix::PreviewDialog d(doc, QStringLiteral("Plano"));
        // Printing to a path that cannot be opened returns false and shows one box naming the
        // path.
        QVERIFY(!d.imprime(QStringLiteral("/nao/existe/lpt1")));
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.boxes[0].text.contains(QStringLiteral("/nao/existe/lpt1")));
        // The process id keeps this run's output file name apart from other runs.
        const QString ok = QDir::temp().filePath(QStringLiteral("dm_%1.prn").arg(QCoreApplication::applicationPid()));
        QVERIFY(d.imprime(ok));
        // A successful print adds no box.
        QCOMPARE(rec.boxes.size(), 1);
        QFile::remove(ok);
    }

    // The format comes from the filter chosen in the dialog; failures are told.
    void exportChosenFormat_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QByteArray>("inicio"); // what the file holds
        // exportaComo takes the format from the chosen filter and appends its extension unless the
        // typed name already ends with it, ignoring case. So "plano.txt" with the spreadsheet
        // filter becomes "plano.txt.xlsx", while "plano.TXT" is kept.
        QTest::newRow("PDF chosen, no ending typed") << "plano" << "PDF (*.pdf)" << "plano.pdf" << QByteArray("%PDF");
        QTest::newRow("spreadsheet chosen, other ending typed") << "plano.txt" << "Planilha (*.xlsx)" << "plano.txt.xlsx" << QByteArray("PK");
        QTest::newRow("text chosen, ending typed") << "plano.TXT" << "Texto (*.txt)" << "plano.TXT" << QByteArray("PAGAMENTO DE FOLHA");
        QTest::newRow("HTML chosen") << "plano" << "HTML (*.html)" << "plano.html" << QByteArray("<!DOCTYPE");
    }
    void exportChosenFormat()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, filtro);
        QFETCH(QString, gravado);
        QFETCH(QByteArray, inicio);
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONHIS VALUES (1, 'PAGAMENTO DE FOLHA');"));
        db::ClientDataSet q;
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        report::PreviewWindow w(report::layout(r), QStringLiteral("Históricos"));
        ui::MessageRecorder rec;
        QTemporaryDir out;
        // On success it returns the path actually written.
        QCOMPARE(w.exportaComo(out.filePath(digitado), filtro), out.filePath(gravado));
        QFile f(out.filePath(gravado));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes checked are the PDF header, the zip signature of the workbook, the history
        // text, and the HTML doctype.
        QVERIFY(f.readAll().contains(inicio));
        QVERIFY(rec.boxes.isEmpty());
        // When the file cannot be written, it returns an empty string and shows one box naming the
        // path.
        QCOMPARE(w.exportaComo(QStringLiteral("/nao/existe/plano"), filtro), QString());
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.boxes[0].text.contains(QStringLiteral("/nao/existe/plano")));
    }

    // HTML carries the logo; in the spreadsheet the headings stand over their data.
    void exportContents()
    {
        insereLogo(QStringLiteral("S"));
        testing::exec(*m_year, QStringLiteral(
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('10000000000', ' ', 'ATIVO', 100, 0, 100);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('11111010000', 'F', 'BANCO DO BRASIL', 1234567.89, 5, 100);"));
        db::ClientDataSet q;
        imprimeplano::abre(q, *m_dm, QStringLiteral("_"));
        report::Report r = imprimeplano::relatorio(*m_dm, q, true);
        report::PreviewWindow w(report::layout(r), QStringLiteral("Plano"));
        QTemporaryDir out;
        QVERIFY(w.exportTo(out.filePath(QStringLiteral("p.html"))));
        QFile html(out.filePath(QStringLiteral("p.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(html.readAll().contains("<img"));
        QVERIFY(w.exportTo(out.filePath(QStringLiteral("p.xlsx"))));
        auto unzip = [&](const char* member) {
            QProcess p;
            p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out.filePath(QStringLiteral("p.xlsx")), QString::fromLatin1(member)});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        QStringList shared;
        const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
        for (auto it = si.globalMatch(unzip("xl/sharedStrings.xml")); it.hasNext();)
            shared << it.next().captured(1);
        // A text seen in several cells keeps the column of its last cell.
        QMap<QString, QString> columnOf; // text -> column letters
        // Only shared-string cells match this pattern. Their value is an index into shared.
        const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)\\d+\"[^>]*t=\"s\"[^>]*><v>(\\d+)</v>"));
        for (auto it = cell.globalMatch(unzip("xl/worksheets/sheet1.xml")); it.hasNext();) {
            const auto m = it.next();
            columnOf.insert(shared.value(m.captured(2).toInt()), m.captured(1));
        }
        // The CONTA heading must be found, so the comparisons below do not pass on two empty
        // strings.
        QVERIFY(!columnOf.value(QStringLiteral("CONTA")).isEmpty());
        QCOMPARE(columnOf.value(QStringLiteral("11111.01.00.00")), columnOf.value(QStringLiteral("CONTA")));
        QCOMPARE(columnOf.value(QStringLiteral("BANCO DO BRASIL")), columnOf.value(QStringLiteral("TITULO")));
        QVERIFY(columnOf.value(QStringLiteral("CONTA")) != columnOf.value(QStringLiteral("TITULO")));
        QCOMPARE(columnOf.value(QStringLiteral("F")), columnOf.value(QStringLiteral("GR")));
        // the amounts are numbers: their column is the heading's
        QString numberColumn;
        // The credit is stored as a plain number cell with its raw value, not as formatted text.
        const QRegularExpression num(QStringLiteral("<c r=\"([A-Z]+)\\d+\"[^>]*><v>1234567.89</v>"));
        const auto m = num.match(unzip("xl/worksheets/sheet1.xml"));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1), columnOf.value(QStringLiteral("CREDITO")));
    }

    // Search goes round to the first page, says when nothing is found and shows the match.
    // A preview opens at 80 %: the page drawn at four fifths of its size on paper.
    void previewOpensAt80Percent()
    {
        db::ClientDataSet q;
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        report::PreviewWindow w(report::layout(r), QStringLiteral("Históricos"));
        w.resize(900, 500);
        w.show();
        // The window must be exposed before the zoom and page widget sizes are read.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.zoom->currentText(), QStringLiteral("80%"));
        const QWidget* pagina = w.findChild<QScrollArea*>()->widget();
        const double pontosPorMm = w.logicalDpiX() / 25.4;
        // Page sizes are in millimetres, so the widget must be 0.8 × width × dpi / 25.4 wide,
        // within one pixel. For a page 210 mm wide at 96 dpi, that is about 635 pixels.
        QVERIFY2(qAbs(pagina->width() - 0.8 * w.pages().pageSize.width() * pontosPorMm) <= 1.0, qPrintable(QString::number(pagina->width())));
        QVERIFY2(qAbs(pagina->height() - 0.8 * w.pages().pageSize.height() * pontosPorMm) <= 1.0, qPrintable(QString::number(pagina->height())));
    }

    void previewSearch()
    {
        QString sql;
        // 150 histories fill at least three pages.
        for (int i = 0; i < 150; ++i)
            sql += QStringLiteral("INSERT INTO CONHIS VALUES (%1, 'HISTORICO %1');").arg(i + 1);
        testing::exec(*m_year, sql);
        db::ClientDataSet q;
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        report::PreviewWindow w(report::layout(r), QStringLiteral("Históricos"));
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.pages().count() >= 3);
        ui::MessageRecorder rec;
        w.showPage(w.pages().count() - 1);
        // Searching from the last page goes round to the first, where "HISTORICO 2" is.
        QVERIFY(w.localiza(QStringLiteral("HISTORICO 2")));
        QCOMPARE(w.currentPage(), 0); // wrapped round
        // the lowest history of page 2, searched from page 1
        QString baixo;
        double top = 0;
        for (const auto& p : w.pages().items(1)) {
            const QString t = w.pages().textOf(p, 1);
            if (t.startsWith(QLatin1String("HISTORICO ")) && p.rect.top() > top) {
                top = p.rect.top();
                baixo = t;
            }
        }
        w.showPage(0);
        QVERIFY(w.localiza(baixo));
        QCOMPARE(w.currentPage(), 1);
        auto* scroll = w.findChild<QScrollArea*>();
        QVERIFY(scroll->verticalScrollBar()->value() > 0); // scrolled down to the line
        QVERIFY(rec.boxes.isEmpty());
        // A failed search returns false and shows one box that quotes the searched text.
        QVERIFY(!w.localiza(QStringLiteral("nada disso")));
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.boxes[0].text.contains(QStringLiteral("nada disso")));
    }

    // A 10,000-character history goes on over the pages, all of it, within the margins.
    void longHistorySplitsAcrossPages()
    {
        QString longo;
        // Appends "palavraN " words until there are at least 10,000 characters, then cuts to
        // exactly 10,000 and trims the trailing blank.
        for (int i = 0; longo.size() < 10000; ++i)
            longo += QStringLiteral("palavra%1 ").arg(i);
        longo = longo.left(10000).trimmed();
        db::ClientDataSet q;
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONHIS VALUES (1, 'CURTO');INSERT INTO CONHIS VALUES (2, '%1');INSERT INTO CONHIS VALUES (3, 'DEPOIS');").arg(longo));
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        // The lowest point text may reach is the page height minus the bottom margin and the page
        // footer's height.
        const double bottom = r.pageSize().height() - r.marginBottom - r.pageFooter.height;
        const report::PageList pl = report::layout(r);
        QVERIFY(pl.count() >= 2);
        QString printed;
        for (int pg = 0; pg < pl.count(); ++pg)
            for (const auto& p : pl.items(pg)) {
                const QString t = pl.textOf(p, pg);
                if (t.startsWith(QLatin1String("palavra"))) {
                    // The 0.01 allowance absorbs floating-point rounding in the placed rectangles.
                    QVERIFY2(p.rect.bottom() <= bottom + 0.01, qPrintable(QStringLiteral("page %1 bottom %2").arg(pg + 1).arg(p.rect.bottom())));
                    printed += t;
                }
            }
        // The pieces joined in page order must give back the whole history, with whitespace runs
        // ignored.
        QCOMPARE(printed.simplified(), longo.simplified());
        // The history after the long one still comes out, on the last page.
        QVERIFY(textsOf(pl, pl.count() - 1).contains(QStringLiteral("DEPOIS")));
    }

    // With values, a class whose accounts all have no movement leaves no page with only its heading.
    void noPageWithOnlyAClassHeading()
    {
        // The class-2 account has no movement, so with values on the liabilities class prints
        // nothing, and the layout has two pages instead of three.
        testing::exec(*m_year, QStringLiteral(
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('11111010000', 'F', 'BANCO', 100, 0, 100);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('21210010000', 'F', 'FORNECEDORES', 0, 0, 0);"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO, CREDIT, DEBIT, SALDO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS', 0, 50, -50);"));
        db::ClientDataSet q;
        imprimeplano::abre(q, *m_dm, QStringLiteral("_"));
        report::Report r = imprimeplano::relatorio(*m_dm, q, true);
        const report::PageList pl = report::layout(r);
        QCOMPARE(pl.count(), 2);
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("ATIVO")));
        QVERIFY(textsOf(pl, 1).contains(QStringLiteral("DESPESA")));
        for (int pg = 0; pg < pl.count(); ++pg)
            QVERIFY(!textsOf(pl, pg).contains(QStringLiteral("PASSIVO")));
    }

    // The histories printout's dotted rule passes below the page number.
    void historiesRuleClearOfPageNumber()
    {
        db::ClientDataSet q;
        report::Report r = relhistoricos::relatorio(*m_dm, q);
        const report::PageList pl = report::layout(r);
        // Stays -1 if the page number text "pag 01" is missing, which fails the check below.
        double pagBottom = -1;
        for (const auto& p : pl.items(0))
            if (p.kind == report::Placed::Text && pl.textOf(p, 0) == QLatin1String("pag 01"))
                pagBottom = p.rect.bottom();
        QVERIFY(pagBottom > 0);
        // Only rules in the top 35 units are checked. Each must start at or below the page
        // number's bottom edge.
        for (const auto& p : pl.items(0))
            if (p.kind == report::Placed::Line && p.rect.top() < 35)
                QVERIFY2(p.rect.top() >= pagBottom, qPrintable(QStringLiteral("rule at %1, page number down to %2").arg(p.rect.top()).arg(pagBottom)));
    }
};

QTEST_MAIN(TstReport)
#include "tst_platform_report.moc"
