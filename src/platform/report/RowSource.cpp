/*
 * Implements record access for report callbacks. Row resolves a field name through its RowSource
 * and reads the value at its own index. DataSetRows forwards to a ClientDataSet's by-row
 * accessors, and TableRows looks names up in its field list.
 */
#include "RowSource.h"

#include "platform/db/ClientDataSet.h"

#include <stdexcept>

namespace report {

int Row::indexOf(const QString& field) const
{
    // A missing field throws even for an invalid row, so a misspelt name fails on a report without
    // rows too.
    const int i = m_source ? m_source->fieldIndex(field) : -1;
    if (i < 0)
        throw std::runtime_error(QStringLiteral("Campo '%1' não encontrado no relatório").arg(field).toStdString());
    return i;
}

QVariant Row::value(const QString& field) const
{
    const int f = indexOf(field);
    return valid() ? m_source->value(m_index, f) : QVariant();
}

QString Row::asString(const QString& field) const
{
    const QVariant v = value(field);
    // A null value becomes an empty string rather than the variant's text.
    return v.isNull() ? QString() : v.toString();
}

QString Row::displayText(const QString& field) const
{
    const int f = indexOf(field);
    return valid() ? m_source->displayText(m_index, f) : QString();
}

// An inactive dataset reports no rows.
int DataSetRows::rowCount() const { return m_ds->isActive() ? m_ds->recordCount() : 0; }
int DataSetRows::fieldIndex(const QString& name) const { return m_ds->fieldIndex(name); }
QVariant DataSetRows::value(int row, int field) const { return m_ds->valueAt(row, field); }
QString DataSetRows::displayText(int row, int field) const { return m_ds->displayTextAt(row, field); }

int TableRows::fieldIndex(const QString& name) const
{
    // The search ignores case, and the first match wins when names repeat.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::shared_ptr<const RowSource> rowsOf(db::ClientDataSet& ds) { return std::make_shared<DataSetRows>(ds); }

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace report
