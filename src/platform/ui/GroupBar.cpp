/*
 * Builds an accordion of button groups: each group is a caption button and a hidden panel inserted
 * above a trailing stretch, and buttons are added into a group's panel. A caption click opens its
 * group, or closes it when it is already open. setOpenGroup shows only the chosen panel and hides
 * the rest.
 */
#include "GroupBar.h"

#include <QVBoxLayout>

namespace ui {

GroupBar::GroupBar(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_layout->addStretch(1);
}

int GroupBar::addGroup(const QString& caption)
{
    const int index = int(m_groups.size());
    auto* header = new QToolButton(this);
    header->setText(caption);
    header->setObjectName(QStringLiteral("grupo") + QString::number(index));
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setStyleSheet(QStringLiteral("QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f8f8f, stop:1 #0b5f5f);"
                                         " color: white; font-weight: bold; border: 1px solid #094c4c; padding: 4px; }"));
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    panel->hide();
    // Inserting before the last item keeps the stretch at the bottom, so the groups stay packed at
    // the top.
    m_layout->insertWidget(m_layout->count() - 1, header);
    m_layout->insertWidget(m_layout->count() - 1, panel);
    m_groups.push_back({header, panel, layout});
    // Clicking the open group's caption again closes it and leaves m_open at -1.
    connect(header, &QToolButton::clicked, this, [this, index] { setOpenGroup(m_open == index ? -1 : index); });
    return index;
}

QToolButton* GroupBar::addButton(int group, const QString& caption, const QString& objectName)
{
    // `group` must be an index returned by addGroup.
    Group& g = m_groups[size_t(group)];
    auto* b = new QToolButton(g.panel);
    b->setText(caption);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; padding: 6px; } QToolButton:hover { background: #0b5f5f; }"));
    g.layout->addWidget(b);
    return b;
}

void GroupBar::setOpenGroup(int group)
{
    m_open = group;
    for (int i = 0; i < int(m_groups.size()); ++i)
        m_groups[size_t(i)].panel->setVisible(i == group);
}

} // namespace ui
