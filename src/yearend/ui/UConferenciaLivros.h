#pragma once
// "Conferência dos Livros": runs the books check for a period and lists
// each check with its findings; a double-click on a finding opens the
// maintenance screen on the journal line it names.

#include "platform/ui/MaskEdit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace data { class Tdm; }

class TfrmConferenciaLivros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConferenciaLivros(data::Tdm& dm, QWidget* parent = nullptr);

    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    QPushButton* btnConferir;
    QPushButton* btnFechar;
    QLabel* situacao;
    // one item per check, its findings below it; a finding's record (SEQUENCIA) in Qt::UserRole
    QTreeWidget* achados;

public slots:
    void btnConferirClick();
    // Opens the maintenance screen on the line of `item` (on the day of an
    // entry's heading, at its first line); false when it names none.
    bool abreAchado(QTreeWidgetItem* item);

private:
    data::Tdm& m_dm;
};
