#pragma once
// The dot-matrix pages on screen.

#include "platform/dotmatrix/DotMatrix.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QSpinBox;

namespace dotmatrix {

// One page drawn as on paper: every character in its own cell at its pitch.
class PageView : public QWidget {
    Q_OBJECT
public:
    PageView(const Document& doc, QWidget* parent = nullptr);
    void setPage(int index);
    QSize sizeHint() const override;
protected:
    void paintEvent(QPaintEvent*) override;
private:
    const Document& m_doc;
    int m_page = 0;
};

// The on-screen preview; "Imprimir" writes the job to a file or device.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Document& doc, const QString& title, QWidget* parent = nullptr);
    // Writes the job in the chosen format; false (after telling the user) when it could not.
    bool imprime(const QString& file);
    QPlainTextEdit* texto;  // the page as plain text (hidden; the page view shows it)
    QSpinBox* pagina;
    PageView* folha;
    QComboBox* formato;
private:
    const Document& m_doc;
};

} // namespace dotmatrix
