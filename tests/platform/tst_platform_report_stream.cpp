// Reports laid out page by page: the preview opens on the first page and goes
// on laying out; search and navigation wait only for the pages they need;
// stopping keeps what is laid out; printouts and exports written while laying
// out match the whole report and let their pages go.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using report::Item;

namespace {

// Row count for the whole test: the insert, the record count check, the late search target (LINHA
// 1100) and the line a cancelled preview cannot find (LINHA 1200) all derive from it.
constexpr int kLinhas = 1200;

// Label and PageNumber items print t itself; every other kind takes t as the name of the field to
// print, so the same string serves as both caption and field name.
Item texto(const QString& t, double x, double w, Item::Kind kind = Item::Label, report::Align a = report::Align::Left)
{
    Item it = report::textItem(t, x, 0, w, {QStringLiteral("Roman 20cpi"), 8, false}, a);
    it.kind = kind;
    if (kind != Item::Label && kind != Item::PageNumber)
        it.field = t;
    return it;
}

// Page header with the page number in `formato`, month groups with their sums, one line a record.
report::Report relatorio(db::ClientDataSet& ds, const QString& formato)
{
    report::Report r;
    r.rows = report::rowsOf(ds);
    r.pageHeader.height = 12;
    r.pageHeader.add(texto(QStringLiteral("LINHAS DO ANO"), 10, 80));
    // The page number item takes its text from formato; the export test treats any format
    // containing "de" as one that shows the final page count on every page.
    r.pageHeader.add(texto(formato, 150, 50, Item::PageNumber, report::Align::Right));
    report::Group g;
    // Rows come ordered by SEQ and dates grow with SEQ, so each month forms one contiguous group
    // closed by a DEBIT sum footer.
    g.field = QStringLiteral("MES");
    g.header.height = 5;
    g.header.add(texto(QStringLiteral("MES"), 10, 20, Item::Field));
    g.footer.height = 5;
    // Placed at the same x and width as the detail DEBIT column, so each month's sum lines up
    // under its values.
    Item soma = texto(QStringLiteral("DEBIT"), 150, 40, Item::Sum, report::Align::Right);
    soma.format = QStringLiteral("#,##0.00");
    g.footer.add(soma);
    r.groups.push_back(g);
    r.detail.height = 4;
    r.detail.add(texto(QStringLiteral("SEQ"), 10, 15, Item::Field, report::Align::Right));
    r.detail.add(texto(QStringLiteral("DISCRI"), 30, 100, Item::Field));
    Item debito = texto(QStringLiteral("DEBIT"), 150, 40, Item::Field, report::Align::Right);
    debito.format = QStringLiteral("#,##0.00");
    r.detail.add(debito);
    return r;
}

// The page of `pl` holding `text`; -1 when none.
int paginaCom(const report::PageList& pl, const QString& text)
{
    // Pages are scanned in order, so the first page holding the text wins; the match is on a whole
    // text item, so "LINHA 110" does not match "LINHA 1100".
    for (int i = 0; i < pl.count(); ++i)
        for (const report::Placed& p : pl.items(i))
            if (p.kind == report::Placed::Text && pl.textOf(p, i) == text)
                return i;
    return -1;
}

QByteArray conteudo(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    // pdftotext writes to "-", meaning standard output, which is read back as UTF-8; it ends each
    // page with a form feed, which the PDF check counts.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstReportStream : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // m_dm and m_ds are created once and shared by every test; the dataset stays open on the same
    // rows throughout.
    std::unique_ptr<data::Tdm> m_dm;
    std::unique_ptr<db::ClientDataSet> m_ds;

private slots:
    void initTestCase()
    {
        m_inst = std::make_unique<testing::Installation>();
        // kLinhas lines over the twelve months, one history each
        db::Transaction t(*m_inst->year);
        m_inst->year->execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, DEBIT, DISCRI) VALUES (0, :I, DATEADD(DAY, (:I - 1) * 365 / %1, DATE '2008-01-01'), :I, 'LINHA ' || :I); "
            "I = I + 1; END END").arg(kLinhas));
        // The rows are committed before the separate Tdm connection opens, so the dataset's query
        // can see them.
        t.commit();
        m_dm = std::make_unique<data::Tdm>();
        m_ds = std::make_unique<db::ClientDataSet>();
        m_ds->connection = &m_dm->Conexao;
        m_ds->commandText = QStringLiteral("SELECT SEQ, DATAE, DEBIT, DISCRI, EXTRACT(MONTH FROM DATAE) AS MES FROM CONDIA_TCE ORDER BY SEQ");
        m_ds->open();
        QCOMPARE(m_ds->recordCount(), kLinhas);
    }
    void cleanupTestCase()
    {
        // Reset in reverse order of creation: the dataset points at m_dm->Conexao, so it must go
        // before m_dm.
        m_ds.reset();
        m_dm.reset();
        m_inst.reset();
    }

    // The pages come one at a time, the same as laid out whole.
    void pageByPageAsWhole()
    {
        report::Report r = relatorio(*m_ds, QStringLiteral("Página 0"));
        const report::PageList whole = report::layout(r);
        // More than fifteen pages, so laying out only the first few is a real partial state.
        QVERIFY(whole.count() > 15);
        // The Paginador lays out on demand: ate(n) lays out up to page n and reports whether that
        // page exists, prontas() counts ready pages, and terminou() tells whether the layout has
        // ended.
        report::Paginador p(r);
        QVERIFY(p.ate(0));
        QCOMPARE(p.prontas(), 1);
        QVERIFY(!p.terminou());
        QVERIFY(p.ate(4));
        QCOMPARE(p.prontas(), 5);
        // Asking for an index one past the last page runs the layout to its end and returns false.
        QVERIFY(!p.ate(whole.count()));
        QVERIFY(p.terminou());
        QCOMPARE(p.prontas(), whole.count());
        for (int i = 0; i < whole.count(); ++i)
            QCOMPARE(report::pageAsText(p.lista(), i), report::pageAsText(whole, i));
    }

    // Written while laid out, page by page and letting each go, every format
    // holds what the whole report gives; a count shown on the pages is the final one.
    void streamedExportsMatchWhole_data()
    {
        // Two page number formats times four formats gives eight rows.
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("extensao");
        for (const char* f : {"Página 0", "Pag. 00 de 00"})
            for (const char* e : {"txt", "html", "pdf", "png"})
                QTest::addRow("%s %s", f, e) << QString::fromUtf8(f) << QString::fromLatin1(e);
    }
    void streamedExportsMatchWhole()
    {
        QFETCH(QString, formato);
        QFETCH(QString, extensao);
        report::Report r = relatorio(*m_ds, formato);
        const report::PageList whole = report::layout(r);
        QTemporaryDir dir;
        const QString inteiro = dir.filePath(QStringLiteral("inteiro.") + extensao);
        const QString fluxo = dir.filePath(QStringLiteral("fluxo/fluxo.") + extensao);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fluxo")));
        report::Paginador p(r);
        // Tracks the largest number of pages the Paginador held at once during the export.
        int maisGuardadas = 0;
        // The export pulls pages through the first callback, which wraps p and asks for page i.
        // After page i is written, the second callback passes i + 1 to solta. The peak number of
        // held pages is sampled after each fetch.
        const report::PageSource fonte([&](int i) {
                                           const report::PageSource s(p);
                                           const report::PageList* l = s.at(i);
                                           maisGuardadas = std::max(maisGuardadas, int(p.lista().pages.size()));
                                           return l;
                                       },
                                       [&](int i) { p.solta(i + 1); });
        bool ok = false, okInteiro = false;
        if (extensao == QLatin1String("txt")) {
            okInteiro = report::exportText(whole, inteiro);
            ok = report::exportText(fonte, fluxo);
        } else if (extensao == QLatin1String("html")) {
            okInteiro = report::exportHtml(whole, inteiro);
            ok = report::exportHtml(fonte, fluxo);
        } else if (extensao == QLatin1String("pdf")) {
            okInteiro = report::exportPdf(whole, inteiro);
            ok = report::exportPdf(fonte, fluxo);
        } else {
            okInteiro = report::exportPng(whole, inteiro, 30);
            ok = report::exportPng(fonte, fluxo, 30);
        }
        QVERIFY(okInteiro);
        QVERIFY(ok);
        // count() still reports every page even though, as checked next, the stored pages have all
        // been let go.
        QCOMPARE(p.lista().count(), whole.count());
        // the written pages were let go as the layout went on; a count on the
        // pages keeps them until the layout ends
        QVERIFY(p.lista().pages.empty());
        // With "de" in the format each page prints the total, so no page is final until the layout
        // ends and the peak equals the page count; otherwise at most two pages are held at once.
        if (formato.contains(QLatin1String("de")))
            QCOMPARE(maisGuardadas, whole.count());
        else
            QVERIFY2(maisGuardadas <= 2, qPrintable(QString::number(maisGuardadas)));

        if (extensao == QLatin1String("txt")) {
            QCOMPARE(conteudo(fluxo), conteudo(inteiro));
        } else if (extensao == QLatin1String("pdf")) {
            // PDFs are compared through their extracted text; with "Pag. 00 de 00" and, say, 20
            // pages, the first page must read "Pag. 01 de 20".
            const QString t = pdfText(fluxo);
            QCOMPARE(t, pdfText(inteiro));
            QCOMPARE(t.count(QLatin1Char('\f')), whole.count());
            if (formato.contains(QLatin1String("de")))
                QVERIFY(t.contains(QStringLiteral("Pag. 01 de %1").arg(whole.count())));
        } else {
            // one file a page, the same, names apart
            const QString base = QFileInfo(inteiro).completeBaseName();
            QStringList arquivos = QDir(dir.path()).entryList({QStringLiteral("inteiro*.") + extensao}, QDir::Files, QDir::Name);
            QCOMPARE(arquivos.size(), whole.count());
            for (const QString& a : arquivos) {
                const QString outro = QStringLiteral("fluxo/") + QString(a).replace(base, QStringLiteral("fluxo"));
                QByteArray esperado = conteudo(dir.filePath(a));
                esperado.replace("inteiro", "fluxo");
                QVERIFY2(conteudo(dir.filePath(outro)) == esperado, qPrintable(a));
            }
        }
    }

    // The preview opens on page 1 with the count still growing, and goes on
    // laying out while shown until the count is final.
    void previewOpensBeforeTheLayoutEnds()
    {
        report::Report r = relatorio(*m_ds, QStringLiteral("Página 0"));
        const int total = report::layout(r).count();
        // The window takes the Paginador and lays out only the first page before showing; "de
        // 1..." marks a count still growing.
        report::PreviewWindow w(report::Paginador(r), QStringLiteral("Linhas"));
        QVERIFY(!w.laidOut());
        QCOMPARE(w.pagesReady(), 1);
        QCOMPARE(w.total->text(), QStringLiteral("de 1..."));
        QVERIFY(w.btnCancelar->isVisibleTo(&w));
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // QTRY_VERIFY spins the event loop until its timeout, and the window goes on laying out in
        // that loop.
        QTRY_VERIFY(w.laidOut());
        QCOMPARE(w.pagesReady(), total);
        QCOMPARE(w.total->text(), QStringLiteral("de %1").arg(total));
        QCOMPARE(w.pagina->maximum(), total);
        QVERIFY(!w.btnCancelar->isVisibleTo(&w));
        QCOMPARE(w.currentPage(), 0);
    }

    // Search and the page buttons lay out only up to the page they need.
    void searchReachesALatePage()
    {
        report::Report r = relatorio(*m_ds, QStringLiteral("Página 0"));
        const report::PageList whole = report::layout(r);
        const QString alvo = QStringLiteral("LINHA %1").arg(kLinhas - 100);
        const int esperada = paginaCom(whole, alvo);
        // The target must sit past page 10 and before the last page, so the search has to lay out
        // further without finishing, and the next-page button still has a page to reach.
        QVERIFY(esperada > 10 && esperada < whole.count() - 1);
        report::PreviewWindow w(report::Paginador(r), QStringLiteral("Linhas"));
        // The recorder captures message boxes; none may appear while the search and the navigation
        // succeed.
        ui::MessageRecorder rec;
        QVERIFY(w.localiza(alvo));
        QCOMPARE(w.currentPage(), esperada);
        QCOMPARE(w.pagesReady(), esperada + 1);
        QVERIFY(!w.laidOut());
        // The spin box is 1-based, so page index esperada shows as esperada + 1.
        QCOMPARE(w.pagina->value(), esperada + 1);
        w.btnProximo->click();
        QCOMPARE(w.currentPage(), esperada + 1);
        // Moving to the next page lays out exactly one more page.
        QCOMPARE(w.pagesReady(), esperada + 2);
        // a page number typed in waits for that page
        w.pagina->setValue(3);
        QCOMPARE(w.currentPage(), 2);
        w.btnUltimo->click();
        QVERIFY(w.laidOut());
        QCOMPARE(w.currentPage(), whole.count() - 1);
        QVERIFY(rec.boxes.isEmpty());
    }

    // Cancel stops the layout; the pages laid out stay usable and are the report.
    void cancelKeepsWhatIsLaidOut()
    {
        report::Report r = relatorio(*m_ds, QStringLiteral("Página 0"));
        const report::PageList whole = report::layout(r);
        report::PreviewWindow w(report::Paginador(r), QStringLiteral("Linhas"));
        // Showing index 4 lays out pages 0 to 4, five in all.
        w.showPage(4);
        QCOMPARE(w.pagesReady(), 5);
        // After a cancel, laidOut() reports true even though the report is incomplete; the count
        // freezes at the pages already laid out.
        w.btnCancelar->click();
        QVERIFY(w.laidOut());
        QCOMPARE(w.pagesReady(), 5);
        QCOMPARE(w.pages().count(), 5);
        QCOMPARE(w.total->text(), QStringLiteral("de 5 (interrompido)"));
        w.btnUltimo->click();
        QCOMPARE(w.currentPage(), 4);
        // Page 4 is now the last kept page, so next stays on it.
        w.btnProximo->click();
        QCOMPARE(w.currentPage(), 4);
        w.btnPrimeiro->click();
        QCOMPARE(w.currentPage(), 0);
        ui::MessageRecorder rec;
        // LINHA 1200 is the last record and lies beyond the kept pages, so the search fails and
        // shows exactly one message box.
        QVERIFY(!w.localiza(QStringLiteral("LINHA %1").arg(kLinhas)));
        QCOMPARE(rec.boxes.size(), 1);
        // The last text item of page 3 in the whole layout is found on the kept page 3.
        QVERIFY(w.localiza(whole.textOf(whole.items(3).back(), 3)));
        QCOMPARE(w.currentPage(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("parte.txt"));
        QVERIFY(w.exportTo(file));
        QStringList esperado;
        for (int i = 0; i < 5; ++i)
            esperado << report::pageAsText(whole, i);
        // Only the five kept pages are exported: page texts joined by "\n\f\n", giving four
        // form-feed separators, plus a trailing newline.
        QCOMPARE(QString::fromUtf8(conteudo(file)), esperado.join(QStringLiteral("\n\f\n")) + QLatin1Char('\n'));
    }
};

// QTEST_MAIN creates the application object the preview widgets need.
QTEST_MAIN(TstReportStream)
#include "tst_platform_report_stream.moc"
