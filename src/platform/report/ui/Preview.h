#pragma once
// The report preview: maximised, zoom, page navigation, text search,
// printing through the system's dialog and the exports.

#include "platform/report/PageList.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <functional>
#include <tuple>

namespace report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(PageList pages, const QString& title, QWidget* parent = nullptr);
    // Opens on the first page and goes on laying out the rest while shown.
    explicit PreviewWindow(Paginador pages, const QString& title, QWidget* parent = nullptr);
    // The pages laid out so far (the last one may be still open).
    const PageList& pages() const { return m_pag.lista(); }
    // The pages that can be shown.
    int pagesReady() const { return m_pag.prontas(); }
    bool laidOut() const { return m_pag.terminou(); }
    // Stops the layout: the pages laid out are the report.
    void cancelLayout();
    int currentPage() const { return m_page; }
    // Waits for the page when it is not laid out yet.
    void showPage(int index);
    // Next page (from the current one on, then from the first) whose text contains `text`; -1 when none.
    int find(const QString& text);
    // Finds `text` as Enter in the search box does: the next match, wrapping
    // around, shown and scrolled to; "not found" told. False when none.
    bool localiza(const QString& text);
    enum class Zoom { Percent80, PageWidth, WholePage };
    void setZoom(Zoom z);
    // Exports by file suffix: pdf, png, html, xlsx, txt; false with the
    // message for the user in `erro`, the old file kept.
    bool exportTo(const QString& file, QString* erro = nullptr);
    // The export chosen in the file dialog: the format of `filter` ("PDF (*.pdf)"),
    // its ending added to `file` when missing; failures told. Returns the file written, or empty.
    QString exportaComo(const QString& file, const QString& filter);
    static QString arquivoComFormato(const QString& file, const QString& filter);

    // The report's lines as a table: offered in the export dialog as
    // kFiltroTabela, which writes the table instead of the pages.
    void ofereceTabela(Tabela t) { m_tabela = std::move(t); }
    bool temTabela() const { return m_tabela.has_value(); }
    static const QString kFiltroTabela;
    // The export dialog's formats, ";;" between them.
    QString filtros() const;

    QToolButton* btnPrimeiro;
    QToolButton* btnAnterior;
    QToolButton* btnProximo;
    QToolButton* btnUltimo;
    QSpinBox* pagina;
    QLabel* total;
    QComboBox* zoom;
    QLineEdit* busca;
    QToolButton* btnImprimir;
    QToolButton* btnExportar;
    QToolButton* btnCancelar;    // stops the layout, shown while it runs
    // The page as drawn, and its scale: a point of it at (x, y) pixels is
    // (x, y) / pixelsPerMm() millimetres on the page.
    QLabel* pageView() const { return m_view; }
    double pixelsPerMm() const { return std::get<1>(m_rendered); }

signals:
    // A double-click on the page shown: its index and the point in mm.
    void pageDoubleClicked(int page, QPointF mm);

public slots:
    void imprime();
    void exporta();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void render();
    void layOutSome();
    void showCount();
    Paginador m_pag;
    QTimer m_laying;
    int m_page = 0;
    Zoom m_zoom = Zoom::Percent80;
    QString m_highlight;
    std::tuple<int, double, QString> m_rendered{-1, 0.0, QString()};
    int m_matchPage = -1;
    bool m_rendering = false;
    QScrollArea* m_scroll;
    QLabel* m_view;
    std::optional<Tabela> m_tabela;
};

// Opens the preview as soon as the first page is laid out.
// `prepara` sees the window before it opens (to connect its signals).
void preview(Report& r, const QString& title, QWidget* parent, const std::function<void(PreviewWindow&)>& prepara = {});

} // namespace report
