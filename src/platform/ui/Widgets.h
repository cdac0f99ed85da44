#pragma once
// Small constructors the screens share.

#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>

namespace ui {

inline QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

// Buttons side by side; `right` pushes them to the right edge.
inline QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons, bool right)
{
    auto* h = new QHBoxLayout;
    if (right)
        h->addStretch(1);
    for (QPushButton* b : buttons)
        h->addWidget(b);
    if (!right)
        h->addStretch(1);
    return h;
}

} // namespace ui
