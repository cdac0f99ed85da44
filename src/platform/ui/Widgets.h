#pragma once
// Small constructors the screens share.

#include <QPushButton>

namespace ui {

inline QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

} // namespace ui
