#pragma once
// Small constructors the screens share.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <initializer_list>

namespace ui {

inline QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

// The small "..." button beside an edit that opens a look-up.
inline QToolButton* lookupButton(QWidget* parent, const char* name, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    return b;
}

// A centred heading in white bold letters on teal.
inline QLabel* heading(QWidget* parent, const QString& text, const QString& extraStyle = {})
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background: #008080; color: white; font-weight: bold; padding: 2px; ") + extraStyle);
    return l;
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
