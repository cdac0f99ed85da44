#pragma once
// A bar of button groups: clicking a group's caption opens it and closes
// the others; every group starts closed.

#include <QToolButton>
#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace ui {

class GroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GroupBar(QWidget* parent = nullptr);
    int addGroup(const QString& caption);
    QToolButton* addButton(int group, const QString& caption, const QString& objectName);
    int groupCount() const { return int(m_groups.size()); }
    int openGroup() const { return m_open; } // -1 when all are closed
    void setOpenGroup(int group);
    QToolButton* header(int group) const { return m_groups[size_t(group)].header; }
    QWidget* panel(int group) const { return m_groups[size_t(group)].panel; }

private:
    struct Group {
        QToolButton* header;
        QWidget* panel;
        QVBoxLayout* layout;
    };
    std::vector<Group> m_groups;
    QVBoxLayout* m_layout;
    int m_open = -1;
};

} // namespace ui
