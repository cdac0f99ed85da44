/*
 * Shows a text-only preview of a Document. A spin box picks the page, a read-only editor with no
 * line wrapping shows that page's pageText, and "Imprimir" asks for a target path and writes the
 * whole document as ESC/P or plain text. The dialog holds the Document by reference, so the
 * Document must outlive the dialog.
 */
#include "DotMatrixPreview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace dotmatrix {

PreviewDialog::PreviewDialog(const Document& doc, const QString& title, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    pagina = new QSpinBox(this);
    // The range is at least 1 even when the document has no pages; show then leaves the editor
    // empty.
    pagina->setRange(1, std::max(1, doc.pageCount()));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    auto* formato = new QComboBox(this);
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
    texto = new QPlainTextEdit(this);
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
    v->addWidget(texto, 1);
    auto show = [this](int n) { texto->setPlainText(m_doc.pageCount() ? m_doc.pageText(n - 1) : QString()); };
    connect(pagina, &QSpinBox::valueChanged, this, show);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(imprimir, &QPushButton::clicked, this, [this, formato] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Imprimir em"), QStringLiteral("/dev/usb/lp0"));
        if (file.isEmpty())
            return;
        // Index 0 is the ESC/P entry, because it is added first to the combo box.
        if (formato->currentIndex() == 0)
            m_doc.saveEscp(file);
        else
            m_doc.saveText(file);
    });
    // The spin box already holds 1, so no valueChanged fires for the first page; it is filled in
    // here.
    show(1);
    resize(900, 700);
}

} // namespace dotmatrix
