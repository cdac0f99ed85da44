/*
 * PageView paints one page at 96 pixels per inch and 6 lines per inch inside a fixed margin,
 * placing each glyph at its tick position. PreviewDialog puts that view in a scroll area under a
 * page spin box. The same show lambda keeps both the view and the hidden plain-text editor on the
 * chosen page. imprime writes the document in the chosen format and reports any failure to the
 * user. Both classes hold the Document by reference, so it must outlive them.
 */
#include "DotMatrixPreview.h"

#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace dotmatrix {

namespace {
constexpr double kPixelsPerInch = 96.0;
constexpr double kLinesPerInch = 6.0;
constexpr double kMargin = 24.0;

// Converts ticks to pixels: 120 ticks make 96 px, so one normal column of 10 ticks is 8 px.
double px(int ticks) { return ticks * kPixelsPerInch / kTicksPerInch; }
} // namespace

PageView::PageView(const Document& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("folha"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The size is fixed once from the document's dimensions. For 66 x 96 this gives 768 + 48 = 816
    // by 1056 + 48 = 1104 pixels.
    setFixedSize(sizeHint());
}

void PageView::setPage(int index)
{
    m_page = index;
    update();
}

QSize PageView::sizeHint() const
{
    return QSize(int(px(m_doc.columns() * pitchTicks('N')) + 2 * kMargin),
                 int(m_doc.lines() * kPixelsPerInch / kLinesPerInch + 2 * kMargin));
}

void PageView::paintEvent(QPaintEvent*)
{
    // Out-of-range pages paint nothing; only the auto-filled white background shows.
    if (m_page < 0 || m_page >= m_doc.pageCount())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white); // paper, whatever the scroll area's palette says
    painter.setPen(Qt::black);
    const double lineHeight = kPixelsPerInch / kLinesPerInch;
    // Draws one pass per font so each font is configured once. Glyphs whose font letter is not one
    // of these four are never drawn.
    for (char f : {'N', 'B', 'C', 'E'}) {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setStyleHint(QFont::TypeWriter);
        // The pixel size is 80% of the 16-px line height, which truncates to 12.
        font.setPixelSize(int(lineHeight * 0.8));
        font.setBold(f == 'B');
        // stretch the face so that one character takes one cell of this pitch
        const double natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
        // The stretch percentage scales the natural advance of "M" to the pitch cell. For example,
        // an advance of 7.2 px against the 5.6 px 'C' cell gives 77. The result is clamped to Qt's
        // accepted 1–4000 range.
        font.setStretch(std::clamp(int(100.0 * px(pitchTicks(f)) / natural), 1, 4000));
        painter.setFont(font);
        for (int l = 1; l <= m_doc.lines(); ++l) {
            const double base = kMargin + l * lineHeight - lineHeight * 0.25;
            for (const Document::Glyph& g : m_doc.glyphs(m_page, l))
                if (g.font == f && g.c != QLatin1Char(' '))
                    painter.drawText(QPointF(kMargin + px(g.x), base), QString(g.c));
        }
    }
}

PreviewDialog::PreviewDialog(const Document& doc, const QString& title, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    pagina = new QSpinBox(this);
    pagina->setRange(1, std::max(1, doc.pageCount()));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("btnImprimir"));
    formato = new QComboBox(this);
    formato->addItems({QStringLiteral("Epson (ESC/P)"), QStringLiteral("Texto")});
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    bar->addWidget(new QLabel(QStringLiteral("Página"), this));
    bar->addWidget(pagina);
    bar->addWidget(new QLabel(QStringLiteral("de %1").arg(doc.pageCount()), this));
    bar->addStretch(1);
    bar->addWidget(formato);
    bar->addWidget(imprimir);
    bar->addWidget(fechar);
    v->addLayout(bar);
    folha = new PageView(doc, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(folha);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    v->addWidget(scroll, 1);
    texto = new QPlainTextEdit(this);
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->hide();
    // n is the 1-based spin box value. Both the hidden text and the painted page move to index n -
    // 1.
    auto show = [this](int n) {
        texto->setPlainText(m_doc.pageCount() ? m_doc.pageText(n - 1) : QString());
        folha->setPage(n - 1);
    };
    connect(pagina, &QSpinBox::valueChanged, this, show);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(imprimir, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Imprimir em"), QStringLiteral("/dev/usb/lp0"));
        if (!file.isEmpty())
            imprime(file);
    });
    // The spin box starts at 1 and no valueChanged fires for that, so the first page is shown
    // explicitly.
    show(1);
    // The width follows the page view plus room for the scroll area, capped at 1100. The default
    // 96 columns give 876.
    resize(std::min(1100, folha->sizeHint().width() + 60), 760);
}

bool PreviewDialog::imprime(const QString& file)
{
    QString erro;
    // Index 0 is the ESC/P entry, because it is added first to the combo box.
    const bool ok = formato->currentIndex() == 0 ? m_doc.saveEscp(file, &erro) : m_doc.saveText(file, &erro);
    if (!ok)
        ui::Messages::error(QStringLiteral("Atenção"), erro.isEmpty() ? QStringLiteral("Não foi possível imprimir em ") + file + QStringLiteral(".") : erro);
    return ok;
}

} // namespace dotmatrix
