#pragma once
// Read-only grid over a ClientDataSet: rows follow the dataset's cursor and
// the cursor follows the selected row; Enter and double-click are signals.

#include "platform/db/DataSetModel.h"

#include <QHash>
#include <QTableView>

namespace ui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataSet(db::ClientDataSet* ds, const QStringList& fields = {}, const QStringList& titles = {});
    db::DataSetModel* model() const { return m_model; }
    db::ClientDataSet* dataSet() const { return m_model ? m_model->dataSet() : nullptr; }
    // Colours and fonts per cell (see DataSetModel::styleHook).
    void setStyleHook(std::function<QVariant(int recIndex, const db::Field& field, int role)> hook);

signals:
    void enterPressed();
    void recordActivated(); // double-click
    void titleClicked(int fieldIndex);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void followCursor();
    void keepLayout();
    void restoreLayout();
    // column widths and resize modes by field name, kept across reloads
    struct Coluna {
        int width = -1;
        int mode = 0;
    };
    QHash<QString, Coluna> m_layout;
    db::DataSetModel* m_model = nullptr;
    bool m_syncing = false;
};

// Alternating light rows and a light orange current cell, as most grids paint.
QVariant alternatingRows(int recIndex, int role);

} // namespace ui
