#pragma once
// The rows a report prints, read by index. The engine never moves a
// dataset's cursor nor tells its observers anything: a dataset shown in a
// grid stays where the user left it while it prints.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db { class ClientDataSet; }

namespace report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // -1 when the source has no such field (any case).
    virtual int fieldIndex(const QString& name) const = 0;
    // A null QVariant for a null value; numbers as double or qint64.
    virtual QVariant value(int row, int field) const = 0;
    // The text a grid would show (display formats of the dataset).
    virtual QString displayText(int row, int field) const = 0;
};

// The record being printed, as the callbacks of items, bands and groups see
// it. Reading a field the source lacks throws std::runtime_error.
class Row {
public:
    Row(const RowSource* source, int index) : m_source(source), m_index(index) {}
    const RowSource* source() const { return m_source; }
    int index() const { return m_index; }
    // False for a report without rows (it prints its detail once).
    bool valid() const { return m_source && m_index >= 0 && m_index < m_source->rowCount(); }

    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QString asString(const QString& field) const;
    double asFloat(const QString& field) const { return value(field).toDouble(); }
    qint64 asInteger(const QString& field) const { return value(field).toLongLong(); }
    QString displayText(const QString& field) const;

private:
    int indexOf(const QString& field) const;
    const RowSource* m_source;
    int m_index;
};

// A dataset read by visible row (its filter and index apply).
class DataSetRows : public RowSource {
public:
    explicit DataSetRows(db::ClientDataSet& ds) : m_ds(&ds) {}
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    QString displayText(int row, int field) const override;
private:
    db::ClientDataSet* m_ds;
};

// A plain table of values; display texts are the values as text.
class TableRows : public RowSource {
public:
    TableRows(QStringList fields, std::vector<std::vector<QVariant>> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    int rowCount() const override { return int(m_rows.size()); }
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override { return m_rows[size_t(row)][size_t(field)]; }
    QString displayText(int row, int field) const override { return value(row, field).toString(); }
private:
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
};

// The rows of a dataset for Report::rows.
std::shared_ptr<const RowSource> rowsOf(db::ClientDataSet& ds);

bool isNumber(const QVariant& v);

} // namespace report
