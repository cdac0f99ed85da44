/*
 * Shows a modal preview of a report's pages while a Paginador is still laying them out. A
 * zero-interval timer runs `layOutSome` in turns of about 40 ms. After each turn, `showCount`
 * updates the count label, the spin box range and the cancel button, and stops the timer once
 * layout is done. Navigation, search and the last-page button ask the Paginador for a page before
 * showing it, waiting under a busy cursor when it is not ready. `render` draws the current page at
 * the scale of the zoom mode and skips the work when page, scale and highlight match `m_rendered`.
 * Printing and exports use PageSource over the same Paginador, and the table filter goes to
 * `exportaTabela`.
 */
#include "Preview.h"

#include "platform/report/Output.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QSettings>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>
#include <tuple>

namespace report {

namespace {
// Each button is parented to the dialog, which owns it.
QToolButton* tool(QWidget* parent, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}
} // namespace

// A ready page list is wrapped in a Paginador, so both constructors share one path.
PreviewWindow::PreviewWindow(PageList pages, const QString& title, QWidget* parent)
    : PreviewWindow(Paginador(std::move(pages)), title, parent)
{
}

PreviewWindow::PreviewWindow(Paginador pages, const QString& title, QWidget* parent) : QDialog(parent), m_pag(std::move(pages))
{
    // Page 0 is requested before any widget reads `prontas()`, so the spin box range and the first
    // render have a page to use.
    m_pag.ate(0);
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnImprimir = tool(this, QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    btnExportar = tool(this, QStringLiteral("Exportar"), QStringLiteral("Exportar para arquivo"));
    btnPrimeiro = tool(this, QStringLiteral("|<"), QStringLiteral("Primeira página"));
    btnAnterior = tool(this, QStringLiteral("<"), QStringLiteral("Página anterior"));
    pagina = new QSpinBox(this);
    // At least 1, so a report with no pages still gets a valid range.
    pagina->setRange(1, std::max(1, m_pag.prontas()));
    total = new QLabel(this);
    // room for the count of a long book while it still grows
    total->setMinimumWidth(total->fontMetrics().horizontalAdvance(QStringLiteral("de 999999 (interrompido)")));
    btnProximo = tool(this, QStringLiteral(">"), QStringLiteral("Próxima página"));
    btnUltimo = tool(this, QStringLiteral(">|"), QStringLiteral("Última página"));
    zoom = new QComboBox(this);
    zoom->addItems({QStringLiteral("80%"), QStringLiteral("Largura da página"), QStringLiteral("Página inteira")});
    zoom->setCurrentIndex(0); // the printouts open at 80 %
    busca = new QLineEdit(this);
    busca->setPlaceholderText(QStringLiteral("Localizar texto"));
    auto* fechar = tool(this, QStringLiteral("Fechar"), QStringLiteral("Fechar"));
    btnCancelar = tool(this, QStringLiteral("Cancelar"), QStringLiteral("Parar de preparar as páginas"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnImprimir, btnExportar, btnPrimeiro, btnAnterior, pagina, total, btnProximo, btnUltimo, zoom, busca, btnCancelar, fechar})
        bar->addWidget(w);
    bar->addStretch(1);
    v->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_scroll->setWidget(m_view);
    v->addWidget(m_scroll, 1);

    connect(btnPrimeiro, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    // The last-page button lays out all the rest at once, under a wait cursor, and then jumps to
    // the last page.
    connect(btnUltimo, &QToolButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pag.termina();
        QApplication::restoreOverrideCursor();
        showPage(m_pag.prontas() - 1);
    });
    // The spin box counts from 1 and pages from 0.
    connect(pagina, &QSpinBox::valueChanged, this, [this](int n) { showPage(n - 1); });
    connect(zoom, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(Zoom(i)); });
    connect(busca, &QLineEdit::returnPressed, this, [this] { localiza(busca->text()); });
    connect(btnImprimir, &QToolButton::clicked, this, &PreviewWindow::imprime);
    connect(btnExportar, &QToolButton::clicked, this, &PreviewWindow::exporta);
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QToolButton::clicked, this, &PreviewWindow::cancelLayout);
    // the rest is laid out in short turns between the user's clicks
    m_laying.setInterval(0);
    connect(&m_laying, &QTimer::timeout, this, &PreviewWindow::layOutSome);
    resize(1000, 750);
    // Resizes of the viewport and double-clicks on the page image both reach `eventFilter`.
    m_scroll->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    showCount();
    // The timer runs only while layout is unfinished.
    if (!m_pag.terminou())
        m_laying.start();
    render();
}

void PreviewWindow::layOutSome()
{
    QElapsedTimer turn;
    turn.start();
    // Pages are advanced until 40 ms have passed or `avanca` reports nothing more, so the event
    // loop runs between turns.
    while (turn.elapsed() < 40 && m_pag.avanca()) {
    }
    showCount();
}

void PreviewWindow::cancelLayout()
{
    // `showCount` refreshes the count, and `showPage(m_page)` keeps the current page within the
    // pages now ready.
    m_pag.interrompe();
    showCount();
    showPage(m_page);
}

void PreviewWindow::showCount()
{
    const bool done = m_pag.terminou();
    if (done) {
        m_laying.stop();
        if (m_pag.mostraTotal())
            m_rendered = {-1, 0.0, QString()}; // "de N" on the page shown is final now
    }
    btnCancelar->setVisible(!done);
    const int n = m_pag.prontas();
    // a page not laid out yet can be asked for: it is waited for
    pagina->setMaximum(done ? std::max(1, n) : 9999999);
    // a stopped layout is not the whole book: said beside the count
    total->setText(!done                   ? QStringLiteral("de %1...").arg(n)
                   : m_pag.interrompido() ? QStringLiteral("de %1 (interrompido)").arg(n)
                                          : QStringLiteral("de %1").arg(n));
    // Drawing happens only once the window is visible.
    if (done && isVisible())
        render();
}

bool PreviewWindow::eventFilter(QObject* o, QEvent* e)
{
    // The click is turned into millimetres with the scale of the last render, which needs a page
    // and a scale above 0. At 3 px/mm, a click at (300, 150) gives (100, 50) mm.
    if (o == m_view && e->type() == QEvent::MouseButtonDblClick && m_pag.prontas() > 0 && pixelsPerMm() > 0) {
        const QPointF px = static_cast<QMouseEvent*>(e)->position();
        emit pageDoubleClicked(m_page, px / pixelsPerMm());
        return true;
    }
    // the fitting zooms follow the size of the visible area
    if (o == m_scroll->viewport() && e->type() == QEvent::Resize && m_zoom != Zoom::Percent80 && !m_rendering)
        QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
    return QDialog::eventFilter(o, e);
}

void PreviewWindow::showPage(int index)
{
    // A page beyond those ready is waited for under a busy cursor, and the count is then updated.
    if (index >= m_pag.prontas()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pag.ate(index);
        QApplication::restoreOverrideCursor();
        showCount();
    }
    // Nothing is shown while no page exists, even after waiting.
    if (m_pag.prontas() == 0)
        return;
    const int before = m_page;
    // Asking for index 12 when layout ended at 10 pages shows index 9.
    m_page = std::clamp(index, 0, m_pag.prontas() - 1);
    // a new page is read from its top
    if (m_page != before)
        m_scroll->verticalScrollBar()->setValue(0);
    // Signals are blocked so that setting the value does not call `showPage` again.
    if (pagina->value() != m_page + 1) {
        const QSignalBlocker b(pagina);
        pagina->setValue(m_page + 1);
    }
    render();
}

int PreviewWindow::find(const QString& text)
{
    if (text.isEmpty() || m_pag.prontas() == 0)
        return -1;
    // `holds` tests the text items of one page, ignoring case.
    auto holds = [&](int i) {
        const PageList& pages = m_pag.lista();
        for (const Placed& p : pages.items(i))
            if (p.kind == Placed::Text && pages.textOf(p, i).contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    };
    const int start = std::clamp(m_page, 0, m_pag.prontas() - 1);
    // onwards, laying out the pages not there yet, then from the first
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int found = -1;
    // The search starts at the current page itself and runs forward, with `ate(i)` laying out each
    // page as needed. It stops when `ate` reports no such page, then wraps around from 0 to the
    // page before the start.
    for (int i = start; found < 0 && m_pag.ate(i); ++i)
        if (holds(i))
            found = i;
    for (int i = 0; found < 0 && i < start; ++i)
        if (holds(i))
            found = i;
    QApplication::restoreOverrideCursor();
    // The search may have laid out more pages, so the count is refreshed.
    showCount();
    return found;
}

bool PreviewWindow::localiza(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Enter again on the same text goes on to the next page holding it
    const bool again = m_highlight == text && m_matchPage == m_page;
    m_highlight = text;
    const int saved = m_page;
    if (again)
        m_page = m_pag.ate(m_page + 1) ? m_page + 1 : 0;
    const int found = find(text);
    // `m_page` was moved only to set where `find` starts. Restoring it lets `showPage` see a page
    // change and reset the scroll.
    m_page = saved;
    m_matchPage = found;
    if (found < 0) {
        // The current page is redrawn with the new search text as its highlight before the message
        // is shown.
        render();
        ui::Messages::info(QStringLiteral("Texto não encontrado: ") + text);
        return false;
    }
    showPage(found);
    // The first matching item is scrolled into view. Its rectangle in millimetres, times the scale
    // just rendered, gives pixels, with a vertical margin of a third of the viewport.
    for (const Placed& p : pages().items(found))
        if (p.kind == Placed::Text && pages().textOf(p, found).contains(text, Qt::CaseInsensitive)) {
            const double k = std::get<1>(m_rendered);
            m_scroll->ensureVisible(int(p.rect.left() * k), int((p.rect.top() + p.rect.height() / 2) * k), 40,
                                    m_scroll->viewport()->height() / 3);
            break;
        }
    return true;
}

void PreviewWindow::setZoom(Zoom z)
{
    m_zoom = z;
    // Signals are blocked so that `currentIndexChanged` does not call `setZoom` again.
    if (zoom->currentIndex() != int(z)) {
        const QSignalBlocker b(zoom);
        zoom->setCurrentIndex(int(z));
    }
    render();
}


void PreviewWindow::render()
{
    if (m_pag.prontas() == 0) {
        m_view->setText(QStringLiteral("Nenhuma página"));
        m_view->adjustSize();
        return;
    }
    const QSizeF mm = pages().pageSize;
    // At 80 % with 96 dpi, 96 / 25.4 gives 3.78 px per mm, so k ≈ 3.02.
    const double screenPerMm = logicalDpiX() / 25.4;
    double k = 0.8 * screenPerMm;
    // 20 px are kept free around the page.
    const QSize area = m_scroll->viewport()->size() - QSize(20, 20);
    if (m_zoom == Zoom::PageWidth)
        k = std::max(1.0, area.width() / mm.width());
    else if (m_zoom == Zoom::WholePage)
        k = std::max(1.0, std::min(area.width() / mm.width(), area.height() / mm.height()));
    const QSize last = m_view->size();
    // The page is drawn again only when the page, scale or highlight changed, or when the view has
    // no size yet.
    if (m_rendered == std::make_tuple(m_page, k, m_highlight) && !last.isEmpty())
        return;
    m_rendering = true;
    m_rendered = std::make_tuple(m_page, k, m_highlight);
    QImage img(int(mm.width() * k), int(mm.height() * k), QImage::Format_RGB32);
    // k pixels per millimetre is 1000k dots per metre, so the image carries its true scale.
    img.setDotsPerMeterX(int(k * 1000));
    img.setDotsPerMeterY(int(k * 1000));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, pages(), m_page, k, m_highlight);
    p.end();
    m_view->setPixmap(QPixmap::fromImage(img));
    m_view->adjustSize();
    m_rendering = false;
}

void PreviewWindow::imprime()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    // While layout runs the total is unknown, so any page up to 9999999 may be chosen.
    dlg.setMinMax(1, m_pag.terminou() ? std::max(1, m_pag.prontas()) : 9999999);
    if (ui::Modal::exec(dlg) != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    QProgressDialog progress(QStringLiteral("Imprimindo..."), QStringLiteral("Cancelar"), 0, m_pag.prontas(), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // the preview keeps its pages: they are not let go once printed
    paintAll(printer, PageSource(m_pag, false), range ? printer.fromPage() : 0, range ? printer.toPage() : 0, [&](int page, int count) {
        progress.setMaximum(count);
        progress.setValue(page);
        return !progress.wasCanceled();
    });
}

bool PreviewWindow::exportTo(const QString& file, QString* erro)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    if (suffix == QLatin1String("pdf")) {
        QProgressDialog progress(QStringLiteral("Exportando..."), QStringLiteral("Cancelar"), 0, m_pag.prontas(), this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        ok = exportPdf(PageSource(m_pag, false), file, [&](int page, int count) {
            // The bar moves every 20 pages, while cancel is checked on every page.
            if (page % 20 == 0) {
                progress.setMaximum(count);
                progress.setValue(page);
            }
            return !progress.wasCanceled();
        }, erro);
    }
    else if (suffix == QLatin1String("png"))
        ok = exportPng(PageSource(m_pag, false), file, 96, erro);
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        ok = exportHtml(PageSource(m_pag, false), file, erro);
    else if (suffix == QLatin1String("xlsx"))
        ok = exportXlsx(PageSource(m_pag, false), file, erro);
    else
        ok = exportText(PageSource(m_pag, false), file, erro);
    // An export may have laid out the remaining pages, so the count is refreshed.
    showCount();
    QApplication::restoreOverrideCursor();
    return ok;
}

void PreviewWindow::exporta()
{
    // the dialog opens where the last export went
    QSettings preferencias(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Diario"), QStringLiteral("Diario"));
    const QString chave = QStringLiteral("Exportar/Pasta");
    QString filtro;
    // `filtro` receives the format the user chose, which decides the suffix and the kind of
    // export.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), preferencias.value(chave).toString(), filtros(), &filtro);
    if (file.isEmpty())
        return;
    preferencias.setValue(chave, QFileInfo(file).absolutePath());
    exportaComo(file, filtro);
}

QString PreviewWindow::arquivoComFormato(const QString& file, const QString& filter)
{
    // The first "*.ext" in the filter is taken: "PDF (*.pdf)" gives "pdf". "relatorio" with "Texto
    // (*.txt)" becomes "relatorio.txt", while "a.PDF" with the PDF filter stays as it is. A filter
    // with no pattern leaves the name unchanged.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    if (!m.hasMatch())
        return file;
    const QString ending = m.captured(1).toLower();
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == ending)
        return file;
    return file + QLatin1Char('.') + ending;
}

// ----- the table export, beside the page image -----

const QString PreviewWindow::kFiltroTabela = QStringLiteral("Planilha (tabela) (*.xlsx)");

QString PreviewWindow::filtros() const
{
    // The table format is offered only when a table was given, right after the page spreadsheet.
    QStringList f{QStringLiteral("PDF (*.pdf)"), QStringLiteral("Planilha (*.xlsx)")};
    if (m_tabela)
        f << kFiltroTabela;
    f << QStringLiteral("HTML (*.html)") << QStringLiteral("Imagens PNG (*.png)") << QStringLiteral("Texto (*.txt)");
    return f.join(QStringLiteral(";;"));
}

namespace {
bool exportaTabelaComCursor(const Tabela& t, const QString& file, QString* erro)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = exportaTabela(t, file, erro);
    QApplication::restoreOverrideCursor();
    return ok;
}
} // namespace

QString PreviewWindow::exportaComo(const QString& file, const QString& filter)
{
    const QString target = arquivoComFormato(file, filter);
    // Only an exact match with the table filter exports the table. A ".xlsx" name under the plain
    // "Planilha" filter exports the pages.
    const bool tabela = m_tabela && filter == kFiltroTabela;
    QString erro;
    if (tabela ? exportaTabelaComCursor(*m_tabela, target, &erro) : exportTo(target, &erro))
        return target;
    // When the export gives no message, a generic one names the target.
    ui::Messages::error(QStringLiteral("Atenção"), erro.isEmpty() ? QStringLiteral("Não foi possível exportar para ") + target + QStringLiteral(".") : erro);
    return QString();
}

void preview(Report& r, const QString& title, QWidget* parent, const std::function<void(PreviewWindow&)>& prepara)
{
    // `prepara` runs before the window opens, and the window is sized to the parent's screen so it
    // maximises there. `exec` returns only when the window closes.
    PreviewWindow w(Paginador(r), title, parent);
    if (r.tabela)
        w.ofereceTabela(*r.tabela);
    if (prepara)
        prepara(w);
    if (parent && parent->screen())
        w.setGeometry(parent->screen()->availableGeometry());
    w.showMaximized();
    ui::Modal::exec(w);
}

} // namespace report
