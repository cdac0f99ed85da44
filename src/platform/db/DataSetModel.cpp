/*
 * Shows a `ClientDataSet` as a Qt table: each column maps to a dataset field index in `m_fields`,
 * and each row is one record. The model registers itself as an observer of the dataset, which
 * calls back on reset, row change, cursor move and destruction, and the model turns these into Qt
 * reset, `dataChanged` and `currentRecordChanged` signals. Columns come from the names given to
 * `setColumns`, or from all visible fields when none were given, and are resolved again on every
 * dataset reset. Edits go through the dataset's cursor and edit state rather than being stored in
 * the model.
 */
#include "DataSetModel.h"

#include "platform/text/Formats.h"

namespace db {

DataSetModel::DataSetModel(ClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    m_ds->addObserver(this);
    resolveColumns();
}

DataSetModel::~DataSetModel()
{
    if (m_ds)
        m_ds->removeObserver(this);
}

void DataSetModel::dataSetDestroyed()
{
    beginResetModel();
    // With the pointer cleared, every query answers empty and the destructor no longer
    // unregisters.
    m_ds = nullptr;
    m_fields.clear();
    m_columnNames.clear();
    endResetModel();
}

void DataSetModel::setColumns(const QStringList& fields, const QStringList& titles)
{
    beginResetModel();
    m_names = fields;
    m_titles = titles;
    resolveColumns();
    endResetModel();
}

void DataSetModel::resolveColumns()
{
    resolveFields();
    m_columnNames.clear();
    // With no active dataset `m_fields` is empty, so this loop never touches `m_ds`.
    for (int fi : m_fields)
        m_columnNames << m_ds->field(fi).name().toUpper();
}

void DataSetModel::resolveFields()
{
    m_fields.clear();
    if (!m_ds || !m_ds->isActive())
        return;
    if (m_names.isEmpty()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            if (m_ds->field(i).spec().visible)
                m_fields.push_back(i);
        return;
    }
    // Names the dataset does not know are dropped, so the column count can be lower than the
    // number of names given.
    for (const QString& n : m_names) {
        const int i = m_ds->fieldIndex(n);
        if (i >= 0)
            m_fields.push_back(i);
    }
}

// Maps a column to its field index, or -1 when the column is out of range.
int DataSetModel::fieldAt(int column) const { return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)] : -1; }

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !m_ds || !m_ds->isActive() ? 0 : m_ds->recordCount(); }
int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds || index.row() >= m_ds->recordCount())
        return QVariant();
    const int fi = fieldAt(index.column());
    if (fi < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // codes stored without their punctuation are shown through their mask
        const FieldSpec& s = m_ds->field(fi).spec();
        const QString t = m_ds->displayTextAt(index.row(), fi);
        // Applies the mask only when no text handler formats the field and the part of `editMask`
        // after the first ';' is "0", e.g. "99.999;0".
        if (!s.onGetText && !t.isEmpty() && m_ds->field(fi).type() == FieldType::String && s.editMask.section(QLatin1Char(';'), 1, 1) == QLatin1String("0"))
            return text::formatMask(s.editMask, t);
        return t;
    }
    case Qt::EditRole:
        return m_ds->valueAt(index.row(), fi);
    default: {
        // A style hook answer takes precedence, including for alignment.
        if (styleHook) {
            const QVariant v = styleHook(index.row(), m_ds->field(fi), role);
            if (v.isValid())
                return v;
        }
        if (role == Qt::TextAlignmentRole) {
            const FieldType t = m_ds->field(fi).type();
            if (t == FieldType::Float || t == FieldType::Integer)
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant();
    }
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!editable || !m_ds || role != Qt::EditRole || !index.isValid())
        return false;
    const int fi = fieldAt(index.column());
    if (fi < 0)
        return false;
    // Table rows are 0-based and `recNo` is 1-based: row 4 is record 5. The cursor moves only when
    // it is elsewhere.
    if (m_ds->recNo() != index.row() + 1)
        m_ds->setRecNo(index.row() + 1);
    m_ds->edit();
    // The value is left in the dataset's edit buffer; nothing here posts it.
    m_ds->field(fi).setValue(value);
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    // an amount's title stands over its figures' right edge
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal) {
        const int fi = fieldAt(section);
        if (fi >= 0 && m_ds && m_ds->field(fi).type() == FieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Vertical)
        return section + 1;
    // Titles are matched to columns by position; a column past the end of the titles falls back to
    // the field's display label, then to its name.
    if (section < m_titles.size())
        return m_titles[section];
    const int fi = fieldAt(section);
    if (fi < 0 || !m_ds)
        return QVariant();
    const FieldSpec& s = m_ds->field(fi).spec();
    return s.displayLabel.isEmpty() ? s.name : s.displayLabel;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int fi = fieldAt(index.column());
    // A cell is editable only when the model allows editing and the field is a writable data
    // field.
    if (editable && fi >= 0 && m_ds && !m_ds->field(fi).spec().readOnly && m_ds->field(fi).kind() == FieldKind::Data)
        f |= Qt::ItemIsEditable;
    return f;
}

void DataSetModel::dataSetReset()
{
    beginResetModel();
    resolveColumns();
    endResetModel();
}

void DataSetModel::rowChanged(int recIndex)
{
    // An index out of the current row range is ignored.
    if (recIndex >= 0 && recIndex < rowCount())
        emit dataChanged(index(recIndex, 0), index(recIndex, columnCount() - 1));
}

void DataSetModel::cursorMoved(int recIndex) { emit currentRecordChanged(recIndex); }

} // namespace db
