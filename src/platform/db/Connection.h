#pragma once
// Thin RAII layer over the Firebird client library. Nothing above this layer
// includes a Firebird header.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {

// The server's message (all lines of the status vector) is the text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, long sqlCode = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_sqlCode(sqlCode) {}
    QString text() const { return m_text; }
    long sqlCode() const { return m_sqlCode; }
private:
    QString m_text;
    long m_sqlCode;
};

class Connection {
public:
    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name;
    QString database;   // "host:/path" for a server, a bare path for the embedded engine
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    QString charset = QStringLiteral("UTF8");
    bool waitOnLocks = true;

    // Run on every open(); the before handler may set `database` or throw.
    std::function<void(Connection&)> beforeConnect;
    std::function<void(Connection&)> afterConnect;

    void open();
    void close();
    bool isOpen() const { return m_db != 0; }

    bool inTransaction() const { return m_tr != 0; }
    void startTransaction();
    void commit();
    void rollback();

    // Runs one statement that returns no rows; committed at once when no
    // explicit transaction is active.
    void execute(const QString& sql);
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql);

    // Creates (and detaches) a dialect-3 database.
    static void createDatabase(const QString& path, const QString& user, const QString& password,
                               const QString& defaultCharset = QStringLiteral("WIN1252"),
                               int pageSize = 8192);

    // For Statement only.
    unsigned int* dbHandle() { return &m_db; }
    unsigned int* trHandle() { return &m_tr; }
    unsigned int startPrivateTransaction();

private:
    unsigned int m_db = 0;
    unsigned int m_tr = 0;
};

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
    void setDate(int i, const QDate& v);
    void setDateTime(int i, const QDateTime& v);
    void setValue(int i, const QVariant& v);
    void setValue(const QString& name, const QVariant& v);
    void clearParams();

    // Opens the cursor of a select, or runs any other statement.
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

// Text with its apostrophes doubled, between apostrophes.
QString quoted(const QString& text);
// Text with its apostrophes doubled, for splicing inside an existing literal.
QString escaped(const QString& text);

// Splits a script into statements; understands SET TERM, comments and quotes.
QStringList splitScript(const QString& script);
// Runs every statement of a script (CREATE DATABASE excluded) and commits.
void runScript(Connection& conn, const QString& script);

} // namespace db
