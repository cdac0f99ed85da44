#pragma once
// Prepared statements and the forward-only query; include Connection.h.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Connection;

enum class ColumnType { Text, Integer, Numeric, Double, Date, Time, Timestamp, TextBlob, Blob, Boolean, Unknown };

// A prepared statement, executed as often as needed. Parameters are "?" or
// ":name" (named ones are rewritten to "?" outside quotes).
class Statement {
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isSelect() const;
    int paramCount() const;
    // Positions (0-based) of a named parameter; empty when unknown.
    std::vector<int> paramIndexes(const QString& name) const;

    void setNull(int i);
    void setInt(int i, qint64 v);
    void setDouble(int i, double v);
    void setString(int i, const QString& v);
    // Text already in UTF-8, bound without a QString on the way.
    void setUtf8(int i, const char* bytes, int len);
    void setDate(int i, const QDate& v);
    void setDateTime(int i, const QDateTime& v);
    // Milliseconds since Julian day 0, as asJulianMsecs gives them.
    void setJulianMsecs(int i, qint64 v);
    void setValue(int i, const QVariant& v);
    void setValue(const QString& name, const QVariant& v);
    void clearParams();

    // Opens the cursor of a select, or runs any other statement in the
    // active transaction. Outside a transaction only a plain select runs (in
    // a read-only transaction of its own, ended on close); anything else is
    // refused with a DbError before it runs.
    void execute();
    bool fetch();
    void close();
    long rowsAffected();

    int columnCount() const;
    QString columnName(int i) const;   // the alias, as the server reports it
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    ColumnType columnType(int i) const;
    int columnSize(int i) const;       // characters for text, else bytes
    int columnScale(int i) const;

    bool isNull(int i) const;
    qint64 asInt64(int i) const;
    double asDouble(int i) const;
    QString asString(int i) const;
    QDate asDate(int i) const;
    QDateTime asDateTime(int i) const;
    // Checked readers: false for a NULL or for a value that is no number
    // (no date), where asDouble/asDateTime would give 0 or an empty date.
    bool tryDouble(int i, double& out) const;
    bool tryDateTime(int i, QDateTime& out) const;
    QByteArray asBlob(int i) const;
    bool asBool(int i) const;
    // Date and time as milliseconds since Julian day 0 (dates at midnight).
    qint64 asJulianMsecs(int i) const;
    QVariant value(int i) const;
    // UTF-8 bytes of a text column without copying into a QString.
    const char* textData(int i, int& len) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Forward-only convenience: open a select, walk it by column name.
class Query {
public:
    explicit Query(Connection& conn) : m_conn(conn) {}
    QString sql;
    void open();                     // runs `sql`, positions on the first row
    void open(const QString& text) { sql = text; open(); }
    void execSql();                  // runs `sql` as a command
    void execSql(const QString& text) { sql = text; execSql(); }
    void close();
    bool isOpen() const { return m_stmt != nullptr; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_eof && m_rowNo == 0; }
    void next();
    QVariant field(const QString& name) const;
    QString text(const QString& name) const;
    bool hasField(const QString& name) const;
    Statement* statement() { return m_stmt.get(); }
    void setParam(const QString& name, const QVariant& v) { m_params.emplace_back(name, v); }
private:
    void bindParams(Statement& s) const;
    Connection& m_conn;
    std::unique_ptr<Statement> m_stmt;
    std::vector<std::pair<QString, QVariant>> m_params;
    bool m_eof = true;
    long m_rowNo = 0;
};

} // namespace db
