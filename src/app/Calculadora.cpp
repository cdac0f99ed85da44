/*
 * Implements the single calculator window. Both the buttons and the keyboard feed tecla, which
 * keeps a running total, a pending operator and a flag saying the next digit starts a new number.
 * The display holds formatted text, and numero turns it back into a double before each operation.
 * mostra keeps the one instance in a QPointer that becomes null once WA_DeleteOnClose destroys the
 * window, so the next call builds a fresh one.
 */
#include "Calculadora.h"

#include "platform/text/Formats.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<TCalculadora> g_calculadora;

// Thousand dots are dropped and the decimal comma becomes a point, so "1.234,5" reads as 1234.5.
double numero(const QString& t)
{
    QString s = t;
    s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}
} // namespace

TCalculadora::TCalculadora(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Calculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    visor = new QLineEdit(QStringLiteral("0"), this);
    visor->setReadOnly(true);
    visor->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    visor->setAlignment(Qt::AlignRight);
    g->addWidget(visor, 0, 0, 1, 4);
    // The 17 keys fill four per row starting at row 1. "C" (i = 16) sits alone at row 5, column 0.
    const char* keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ",", "=", "+", "C"};
    int i = 0;
    for (const char* k : keys) {
        auto* b = new QPushButton(QString::fromLatin1(k), this);
        b->setFocusPolicy(Qt::NoFocus); // the keys go to the calculator, not to a button
        // k points at a string literal, which stays valid for the life of the connection.
        connect(b, &QPushButton::clicked, this, [this, k] { tecla(QString::fromLatin1(k)); });
        g->addWidget(b, 1 + i / 4, i % 4);
        ++i;
    }
}

void TCalculadora::tecla(const QString& t)
{
    if (t == QLatin1String("C")) {
        visor->setText(QStringLiteral("0"));
        m_acumulado = 0;
        m_operacao.clear();
        m_novo = true;
        return;
    }
    // A digit or comma replaces the display when a new number starts or when it shows "0". A
    // second comma in the same number is ignored.
    if (t[0].isDigit() || t == QLatin1String(",")) {
        if (m_novo || visor->text() == QLatin1String("0"))
            visor->setText(t == QLatin1String(",") ? QStringLiteral("0,") : t);
        else if (!(t == QLatin1String(",") && visor->text().contains(QLatin1Char(','))))
            visor->setText(visor->text() + t);
        m_novo = false;
        return;
    }
    // The pending operator is applied to the total and the displayed number; with none pending, r
    // is simply x. For 7 + 3 =, the "+" keeps 7 as the total, and the "=" gives 10 and clears the
    // operator.
    const double x = numero(visor->text());
    double r = x;
    if (m_operacao == QLatin1String("+")) r = m_acumulado + x;
    else if (m_operacao == QLatin1String("-")) r = m_acumulado - x;
    else if (m_operacao == QLatin1String("*")) r = m_acumulado * x;
    else if (m_operacao == QLatin1String("/")) {
        if (x == 0) {
            // a result of 0 would be taken for an answer
            tecla(QStringLiteral("C"));
            // m_novo, set by the "C" just run, makes the next digit replace this message.
            visor->setText(QStringLiteral("Não é possível dividir por zero"));
            return;
        }
        r = m_acumulado / x;
    }
    visor->setText(text::formatFloat(QStringLiteral("0.##########"), r));
    m_acumulado = r;
    m_operacao = t == QLatin1String("=") ? QString() : t;
    m_novo = true;
}

void TCalculadora::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Return, Enter and "=" compute the result; Escape, Delete and c/C clear. A point or comma
    // both mean the decimal comma, and any other key goes to QWidget.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || t == QLatin1String("="))
        tecla(QStringLiteral("="));
    else if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Delete || t.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0)
        tecla(QStringLiteral("C"));
    else if (t == QLatin1String(".") || t == QLatin1String(","))
        tecla(QStringLiteral(","));
    else if (t.size() == 1 && (t[0].isDigit() || QStringLiteral("+-*/").contains(t)))
        tecla(t);
    else
        QWidget::keyPressEvent(e);
}

TCalculadora* TCalculadora::mostra(QWidget* dono)
{
    // The owner becomes the parent only when a new calculator is made. Later calls only show it,
    // raise it and activate it.
    if (!g_calculadora)
        g_calculadora = new TCalculadora(dono);
    if (g_calculadora->isMinimized() || !g_calculadora->isVisible())
        g_calculadora->showNormal();
    g_calculadora->raise();
    g_calculadora->activateWindow();
    return g_calculadora;
}
