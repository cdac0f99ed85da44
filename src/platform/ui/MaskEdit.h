#pragma once
// Masked edit with the masks the screens use ("!99/99/9999;1;_",
// "!99999.99.99.99;0;_"): `value()` reads as the screens compare it, an
// empty date being "  /  /    ". Keys: Enter and Down go to the next
// control, Up to the previous one; digits-only fields take digits, the
// comma and backspace.

#include <QLineEdit>

class QBoxLayout;

namespace ui {

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    // Delphi-style mask: characters;save literals (0/1);blank character
    void setEditMask(const QString& mask);
    QString editMask() const { return m_mask; }
    // The text as the screens read it (literals kept or not, blanks as spaces).
    QString value() const;
    void setValue(const QString& text);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_mask;
    QString m_chars;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
};

// Enter/Down to the next control, Up to the previous one.
void installKeyNavigation(QWidget* w);
// Only digits, the comma and editing keys reach the widget.
void installDigitsOnly(QWidget* w);
// A date field ("99/99/9999", digits only, as wide as a date) named `name`.
MaskEdit* dateEdit(QWidget* parent, const char* name);
// "De [date] Até [date]" added to `row`.
void addPeriod(QBoxLayout* row, QWidget* parent, MaskEdit*& de, MaskEdit*& ate);

} // namespace ui
