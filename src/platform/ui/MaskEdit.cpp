/*
 * A line edit that takes Delphi edit masks. setEditMask turns the mask into a Qt input mask and
 * records whether literals are saved and which character marks a blank; value and setValue convert
 * between the shown text and the stored value. Two event filters, one moving focus on Enter and
 * the arrow keys and one letting only digits and commas be typed, also serve the date fields built
 * for periods.
 */
#include "MaskEdit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace ui {

namespace {

// The same placeholder set that formatMask in Formats.cpp treats as mask positions.
bool isMaskChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('9') || c == QLatin1Char('#') || c == QLatin1Char('L')
        || c == QLatin1Char('l') || c == QLatin1Char('A') || c == QLatin1Char('a') || c == QLatin1Char('C') || c == QLatin1Char('c');
}

class KeyNavigation : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The key is consumed, so the widget itself never sees Enter, Down or Up.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            walk(w, true);
            return true;
        }
        if (key == Qt::Key_Up) {
            walk(w, false);
            return true;
        }
        return false;
    }

private:
    static void walk(QWidget* from, bool forward)
    {
        QWidget* w = from;
        // The guard bounds the walk in a focus chain that never comes back to `from`; only an
        // enabled, visible, tab-focusable widget in the same window takes the focus.
        for (int guard = 0; guard < 500; ++guard) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == from)
                return;
            if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && w->window() == from->window()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }
};

class DigitsOnly : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // shortcuts (select all, copy, paste, undo) are no typing
        if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
            return false;
        if (t.isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Return
            || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab
            || k->key() == Qt::Key_Escape) // carries a character, but closes the window
            return false;
        // Any key whose text holds a character other than a digit or ',' is swallowed, so "a"
        // never reaches the edit.
        for (QChar c : t)
            if (!c.isDigit() && c != QLatin1Char(','))
                return true;
        return false;
    }
};

} // namespace

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) { installKeyNavigation(this); }

void MaskEdit::setEditMask(const QString& mask)
{
    m_mask = mask;
    const QStringList parts = mask.split(QLatin1Char(';'));
    m_chars = parts.value(0);
    if (m_chars.startsWith(QLatin1Char('!')))
        m_chars.remove(0, 1);
    // For "!99/99/9999;1;_" the characters are "99/99/9999", literals are saved and '_' marks
    // blanks; a missing second part counts as saving literals.
    m_saveLiterals = parts.value(1, QStringLiteral("1")) != QLatin1String("0");
    m_blank = parts.value(2).isEmpty() ? QLatin1Char('_') : parts.value(2)[0];
    // Qt masks: "0" optional digit, "9" required digit (the other way round)
    QString qt;
    for (QChar c : m_chars) {
        if (c == QLatin1Char('9'))
            qt += QLatin1Char('0');
        else if (c == QLatin1Char('0'))
            qt += QLatin1Char('9');
        else if (c == QLatin1Char('L') || c == QLatin1Char('l') || c == QLatin1Char('A') || c == QLatin1Char('a')
                 || c == QLatin1Char('C') || c == QLatin1Char('c') || c == QLatin1Char('#'))
            qt += c == QLatin1Char('#') ? QLatin1Char('#') : QLatin1Char('x');
        else
            qt += QLatin1Char('\\') + QString(c);
    }
    // That mask becomes "00\/00\/0000;_"; with no mask characters the input mask is cleared, and
    // value and setValue pass the text through.
    setInputMask(m_chars.isEmpty() ? QString() : qt + QLatin1Char(';') + m_blank);
}

QString MaskEdit::value() const
{
    if (m_chars.isEmpty())
        return text();
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < m_chars.size() && i < shown.size(); ++i) {
        const bool literal = !isMaskChar(m_chars[i]);
        if (literal && !m_saveLiterals)
            continue;
        const QChar c = shown[i];
        out += (!literal && c == m_blank) ? QLatin1Char(' ') : c;
    }
    // Blanks at mask positions become spaces; without saved literals those are left out and the
    // result is trimmed, so "123__.__.__.__" under "!99999.99.99.99;0;_" gives "123".
    return m_saveLiterals ? out : out.trimmed();
}

void MaskEdit::setValue(const QString& t)
{
    if (m_chars.isEmpty() || m_saveLiterals) {
        setText(t);
        return;
    }
    // a value without literals: put its characters in the mask's positions
    QString full;
    // The reverse of value: the characters fill the mask positions in order, and a short value is
    // padded with spaces.
    int j = 0;
    for (QChar m : m_chars) {
        if (isMaskChar(m))
            full += j < t.size() ? t[j++] : QLatin1Char(' ');
        else
            full += m;
    }
    setText(full);
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (m_chars.isEmpty() || hasSelectedText())
        return;
    // a click past what is typed goes on from the first empty place
    const QString shown = displayText();
    for (int i = 0; i < m_chars.size() && i < shown.size(); ++i)
        if (isMaskChar(m_chars[i]) && shown[i] == m_blank) {
            // The caret moves back to the first blank mask position only when it landed past it.
            if (cursorPosition() > i)
                setCursorPosition(i);
            return;
        }
}

// Each filter is parented to its widget, so it is deleted along with it.
void installKeyNavigation(QWidget* w) { w->installEventFilter(new KeyNavigation(w)); }
void installDigitsOnly(QWidget* w) { w->installEventFilter(new DigitsOnly(w)); }

MaskEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* d = new MaskEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    // Room for a full date plus 16 pixels for the frame.
    d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("99/99/9999")) + 16);
    installDigitsOnly(d);
    return d;
}

void addPeriod(QBoxLayout* row, QWidget* parent, MaskEdit*& de, MaskEdit*& ate)
{
    de = dateEdit(parent, "de");
    ate = dateEdit(parent, "ate");
    row->addWidget(new QLabel(QStringLiteral("De"), parent));
    row->addWidget(de);
    row->addWidget(new QLabel(QStringLiteral("Até"), parent));
    row->addWidget(ate);
}

} // namespace ui
