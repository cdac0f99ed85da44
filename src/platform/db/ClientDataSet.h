#pragma once
// The in-memory result set the screens edit: typed fields, browse/edit/insert
// states, a change log written to one table by applyUpdates, one client
// index, client filters, locate and the events the screens hook.
// Rows are stored by column type (no variant per cell).

#include "Connection.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

class ClientDataSet;
class FilterExpr;

enum class FieldType { String, Integer, Float, DateTime, Memo, Blob, Boolean };
enum class FieldKind { Data, Calculated, Lookup };
enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Insert, Modify, Delete };
enum class UpdateMode { WhereAll, WhereKeyOnly };
enum class ReconcileAction { Skip, Abort };

class Field;

// Attributes of a field; declared before open (calculated and looked-up
// fields, display formats) or set on the field afterwards.
struct FieldSpec {
    QString name;
    FieldKind kind = FieldKind::Data;
    FieldType type = FieldType::String; // for calculated and looked-up fields
    int size = 0;
    QString displayLabel;
    QString displayFormat;
    QString editFormat;
    QString editMask;
    bool required = false;
    bool visible = true;
    bool readOnly = false;
    // provider flags
    bool inKey = false;
    bool inWhere = true;
    bool inUpdate = true;
    // looked-up fields: this dataset's key fields, the other dataset's
    QString keyFields;
    ClientDataSet* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;
    // replaces the display text when set
    std::function<QString(const Field&)> onGetText;
};

class Field {
public:
    const QString& name() const { return m_spec.name; }
    FieldType type() const { return m_type; }
    FieldKind kind() const { return m_spec.kind; }
    int size() const { return m_spec.size; }
    int index() const { return m_index; }
    FieldSpec& spec() { return m_spec; }
    const FieldSpec& spec() const { return m_spec; }
    ClientDataSet& dataSet() const { return *m_ds; }

    bool isNull() const;
    QVariant value() const;
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    // Display and edit texts (formats, onGetText).
    QString displayText() const;
    QString editText() const;

    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

private:
    friend class ClientDataSet;
    ClientDataSet* m_ds = nullptr;
    int m_index = -1;
    int m_col = -1;   // storage column
    int m_stmtCol = -1;
    FieldType m_type = FieldType::String;
    FieldSpec m_spec;
};

// Told of changes, for grid models.
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void dataSetReset() = 0;           // opened, closed, reordered, refiltered, rows added or removed
    virtual void rowChanged(int recIndex) = 0; // a row's values changed
    virtual void cursorMoved(int recIndex) = 0;
    // The dataset is going away: forget it.
    virtual void dataSetDestroyed() = 0;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class ClientDataSet {
public:
    explicit ClientDataSet(QString name = {});
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    QString name;
    Connection* connection = nullptr;
    QString commandText;
    QString tableName;               // the table applyUpdates writes
    UpdateMode updateMode = UpdateMode::WhereAll;
    // Fills keys the server assigned on insert (INSERT ... RETURNING).
    bool refreshKeysOnInsert = true;

    // Events, in the order the screens rely on.
    std::function<void(ClientDataSet&)> beforeOpen, afterOpen, onNewRecord, afterInsert, beforePost, afterPost,
        onCalcFields, afterScroll, beforeDelete;
    std::function<void(ClientDataSet&, UpdateKind)> beforeUpdateRecord; // current row = the row being written
    std::function<ReconcileAction(ClientDataSet&, const QString& error, UpdateKind)> onReconcileError;

    // Declares a field before open: a calculated or looked-up field, or the
    // attributes of a data field of the same name.
    void declareField(const FieldSpec& spec);
    void clearDeclaredFields() { m_declared.clear(); }
    void setParam(const QString& name, const QVariant& v);

    void open();
    void close();
    void refresh() { close(); open(); }
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int i) { return *m_fields[i]; }
    Field* findField(const QString& name);
    Field& fieldByName(const QString& name); // throws when absent
    int fieldIndex(const QString& name) const;

    // Navigation over the visible rows (filter and index applied).
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty() && m_state != DataSetState::Insert; }
    int recNo() const { return m_cursor + 1; } // 0 when empty
    void setRecNo(int n);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Editing.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode();

    // Change log.
    int changeCount() const;
    void cancelUpdates();
    void mergeChangeLog();
    // Forgets every row and the change log (rows written but not yet
    // committed included); writes nothing. The storage is freed: a batch
    // applied and committed needs no memory.
    void emptyDataSet();
    // Writes the log to `tableName`; returns the number of rows that failed.
    // maxErrors: -1 no limit, 0 stop at the first failure, n stop after n.
    // Written rows count as saved only when their transaction commits: in a
    // transaction begun by the caller they wait for its end, and a rollback
    // (or a lost connection) puts them back in the log. A lost connection
    // ends the batch at once with one DbError; nothing is reconciled.
    int applyUpdates(int maxErrors);
    // Rows written in the connection's open transaction, not yet committed.
    int uncommittedCount() const { return int(m_sent.size()); }

    // Client index by field list ("DATAE;IE;IMP"); empty for fetch order.
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const { return m_indexFields; }

    // Client filter in the screens' notation.
    void setFilter(const QString& text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    bool locate(const QString& keyFields, const QVariantList& values, LocateOptions opt = {});
    bool locate(const QString& keyField, const QVariant& value, LocateOptions opt = {})
    {
        return locate(keyField, QVariantList{value}, opt);
    }
    // The result field of the first row whose key fields equal `values`
    // (hash look-up, rebuilt when the dataset changes).
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultField);

    // Values of any visible row without moving the cursor (for grids).
    QVariant valueAt(int recIndex, int field);
    QString displayTextAt(int recIndex, int field);
    // Sets a value of any visible row without moving the cursor or changing
    // the row's state in the change log (an inserted row stays an insert):
    // for values settled only when the rows are written.
    void setValueAt(int recIndex, int field, const QVariant& v);

    void addObserver(DataSetObserver* o);
    void removeObserver(DataSetObserver* o);
    // Increments whenever rows or values change.
    quint64 version() const { return m_version; }

private:
    friend class Field;
    struct Column;
    enum RowStatus : quint8 { Unmodified, Inserted, Modified, Deleted, Hidden };

    // Points field reads at `row` for its lifetime, restoring the previous
    // row even when a read throws.
    class ReadRowScope {
    public:
        ReadRowScope(ClientDataSet& ds, int row) : m_ds(ds), m_saved(ds.m_readRow) { ds.m_readRow = row; }
        ~ReadRowScope() { m_ds.m_readRow = m_saved; }
        ReadRowScope(const ReadRowScope&) = delete;
        ReadRowScope& operator=(const ReadRowScope&) = delete;
    private:
        ClientDataSet& m_ds;
        int m_saved;
    };
    template <class T>
    class ScopedValue {
    public:
        ScopedValue(T& slot, T value) : m_slot(slot), m_saved(slot) { slot = value; }
        ~ScopedValue() { m_slot = m_saved; }
        ScopedValue(const ScopedValue&) = delete;
        ScopedValue& operator=(const ScopedValue&) = delete;
    private:
        T& m_slot;
        T m_saved;
    };

    int activeRow() const;
    int storedRowAt(int recIndex) const;
    QVariant cell(int row, const Field& f) const;
    bool cellIsNull(int row, const Field& f) const;
    void setCell(int row, const Field& f, const QVariant& v);
    QVariant computed(int row, const Field& f);
    int newRow();
    void copyRow(int from, int to);
    void rebuildView(int keepRow = -1);
    bool rowPasses(int row);
    bool lessThan(int a, int b) const;
    int compareRows(int a, int b) const;
    void moveTo(int cursor);
    void notifyReset();
    void notifyRow(int cursor);
    void requireActive() const;
    void checkRequired();
    QString applyRow(int row, UpdateKind kind);
    void transactionEnded(bool committed);
    void forgetSent();
    void checkFits(const Field& f, const QString& text) const;
    Statement& cachedStatement(const QString& sql);
    std::vector<Field*> writableFields() const;
    void bindCell(Statement& st, int param, int row, const Field& f);
    int rowsPerBlock(const std::vector<Field*>& writable) const;
    bool insertBlock(const int* rows);

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Column>> m_cols;
    std::vector<FieldSpec> m_declared;
    std::vector<std::pair<QString, QVariant>> m_params;
    std::vector<quint8> m_status;
    std::vector<int> m_original;   // row -> its saved original (modified rows), -1
    std::vector<int> m_changes;    // rows in the order of their first change
    std::vector<int> m_view;       // visible rows in index order
    int m_rows = 0;
    int m_cursor = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_buffer = -1;             // the edit buffer row
    int m_editing = -1;            // row being edited (Edit state)
    int m_insertAt = -1;           // view position of insert(); -1 appends
    int m_readRow = -1;            // row that field reads refer to, when set
    int m_applyRow = -1;           // row being written by applyUpdates
    std::map<QString, std::unique_ptr<Statement>> m_statements;
    // The INSERT of an applyUpdates call, built at its first inserted row and reused for the others.
    Statement* m_insert = nullptr;
    QStringList m_insertReturning;
    std::vector<Field*> m_insertFields; // the columns an insert writes
    // Inserts without RETURNING go m_blockRows at a time in one EXECUTE BLOCK
    // (built at the first full block of a call); below 2: one by one.
    Statement* m_block = nullptr;
    int m_blockRows = 0;
    // Rows written in the open transaction, with their state before it.
    struct SentRow {
        int row;
        quint8 status;
        int original;
        std::vector<std::pair<int, QVariant>> keys; // key fields of an insert, before the server filled them
        bool revert = false;                         // cancelUpdates came after: a rollback restores the database's state
    };
    std::vector<SentRow> m_sent;
    std::vector<quint8> m_sentMark; // row -> in m_sent
    void rememberSent(SentRow before);
    DataSetState m_state = DataSetState::Inactive;
    QString m_indexFields;
    std::vector<int> m_indexCols;  // field indexes
    std::vector<const Column*> m_indexStorage; // their columns, when all are stored
    QString m_filterText;
    std::unique_ptr<FilterExpr> m_filter;
    bool m_filtered = false;
    quint64 m_version = 0;
    // calculated values of one row
    int m_calcRow = -1;
    quint64 m_calcVersion = ~0ull;
    std::vector<QVariant> m_calcValues;
    int m_calcTarget = -1;
    bool m_inCalc = false;
    // look-up caches
    struct LookupCache {
        quint64 version = ~0ull;
        QHash<QString, int> rows;
    };
    QHash<QString, LookupCache> m_lookupCaches;
    std::vector<DataSetObserver*> m_observers;
};

} // namespace db
