#pragma once
// The dot-matrix pages on screen.

#include "DotMatrix.h"

#include <QDialog>

class QPlainTextEdit;
class QSpinBox;

namespace dotmatrix {

// The on-screen preview; "Imprimir" writes the job to a file or device.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Document& doc, const QString& title, QWidget* parent = nullptr);
    QPlainTextEdit* texto;
    QSpinBox* pagina;
private:
    const Document& m_doc;
};

} // namespace dotmatrix
