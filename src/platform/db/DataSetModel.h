#pragma once
// Grid model over a ClientDataSet: one row per visible record, display
// texts through the fields' formats, colours through a hook.

#include "ClientDataSet.h"

#include <QAbstractTableModel>
#include <functional>

namespace db {

class DataSetModel : public QAbstractTableModel, public DataSetObserver {
    Q_OBJECT
public:
    explicit DataSetModel(ClientDataSet* ds, QObject* parent = nullptr);
    ~DataSetModel() override;

    // Shown fields and their titles; empty shows every visible field.
    void setColumns(const QStringList& fields, const QStringList& titles = {});
    ClientDataSet* dataSet() const { return m_ds; }
    int fieldAt(int column) const;
    // The column's field name, kept while the dataset reopens.
    QString fieldNameAt(int column) const { return column >= 0 && column < m_columnNames.size() ? m_columnNames[column] : QString(); }

    // Extra roles (background, foreground, font, alignment) per cell.
    std::function<QVariant(int recIndex, const Field& field, int role)> styleHook;
    bool editable = false;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void dataSetReset() override;
    void rowChanged(int recIndex) override;
    void cursorMoved(int recIndex) override;
    void dataSetDestroyed() override;

signals:
    void currentRecordChanged(int recIndex);

private:
    void resolveColumns();
    void resolveFields();
    ClientDataSet* m_ds;
    QStringList m_names, m_titles;
    std::vector<int> m_fields;
    QStringList m_columnNames;
};

} // namespace db
