#pragma once
// What every look-up dialog shares: "Ok" / "Cancela", Enter and
// double-click in the result grid accept, and the grid colours.

#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace data { class Tdm; }

class TLookupDialog : public QDialog {
    Q_OBJECT
public:
    TLookupDialog(data::Tdm& dm, const QString& caption, QSize size, QWidget* parent);
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    // A grid whose Enter and double-click act as "Ok".
    ui::DBGrid* resultGrid(const QString& name);
    // Reopens `ds` on `sql`, the first row current.
    static void reopen(db::ClientDataSet& ds, const QString& sql);
    // The same for a search on `typed` text: text with a character the
    // database cannot hold matches nothing, so no query runs and the grid
    // empties without a word.
    static void reopenSearch(db::ClientDataSet& ds, const QString& sql, const QString& typed);
    QWidget* buttonRow();
    // "LOCALIZAR POR..." with a code edit, "OU" and a name edit.
    QLayout* searchRow(ui::MaskEdit*& codigo, QLineEdit*& nome, const QString& mask);
    data::Tdm& m_dm;
};
