/*
 * Shows a MessageBox as a modal QMessageBox over the active window. The box's icon maps onto Qt's
 * icon, and an empty title falls back to the application's display name. A plain box gets a single
 * OK button and always returns false. A question gets Sim and Não buttons and returns whether Sim
 * was clicked.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

bool WidgetMessageBackend::show(const MessageBox& box)
{
    QMessageBox m(QApplication::activeWindow());
    switch (box.icon) {
    case Icon::Information: m.setIcon(QMessageBox::Information); break;
    case Icon::Warning: m.setIcon(QMessageBox::Warning); break;
    case Icon::Error: m.setIcon(QMessageBox::Critical); break;
    case Icon::Question: m.setIcon(QMessageBox::Question); break;
    case Icon::None: m.setIcon(QMessageBox::NoIcon); break;
    }
    m.setWindowTitle(box.title.isEmpty() ? QApplication::applicationDisplayName() : box.title);
    m.setText(box.text);
    if (!box.question) {
        m.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        m.exec();
        return false;
    }
    QPushButton* yes = m.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = m.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    m.setDefaultButton(box.defaultNo ? no : yes);
    // Escape and closing the window count as Não, so leaving the box without a click answers
    // false.
    m.setEscapeButton(no);
    m.exec();
    return m.clickedButton() == yes;
}

} // namespace ui
