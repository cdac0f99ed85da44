#pragma once
// Thin RAII layer over the Firebird client library. Nothing above this layer
// includes a Firebird header. This header brings the whole layer: connection
// and transaction guard here, statements and queries in Statement.h, scripts
// in Script.h.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {

// The server's message (all lines of the status vector) is the text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, long sqlCode = 0, bool connectionLost = false, bool ioError = false)
        : std::runtime_error(text.toStdString()), m_text(text), m_sqlCode(sqlCode), m_lost(connectionLost), m_io(ioError) {}
    QString text() const { return m_text; }
    long sqlCode() const { return m_sqlCode; }
    // The attachment is gone (shutdown, killed, network): nothing more can
    // be done on it; the connection has dropped its handles.
    bool connectionLost() const { return m_lost; }
    // The server could not read or write its files (a full disk, a damaged
    // file): no further row will do better.
    bool ioError() const { return m_io; }
private:
    QString m_text;
    long m_sqlCode;
    bool m_lost;
    bool m_io;
};

// Write: read committed, waits on locks (the work of the jobs and screens).
// Leitura: a read-only consistent snapshot (checks, printouts, previews).
enum class Modo { Escrita, Leitura };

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
    // How the database stores its text columns (WIN1252): text it cannot
    // hold is refused before it is sent.
    QString storageCodec = QStringLiteral("windows-1252");
    bool waitOnLocks = true;

    // Run on every open(); the before handler may set `database` or throw.
    std::function<void(Connection&)> beforeConnect;
    std::function<void(Connection&)> afterConnect;

    void open();
    void close();
    bool isOpen() const { return m_db != 0; }

    bool inTransaction() const { return m_tr != 0; }
    void startTransaction(Modo modo = Modo::Escrita);
    // The mode of the active transaction.
    Modo transactionMode() const { return m_trModo; }
    void commit();
    // Ends the transaction whatever the server answers: a handle that failed
    // to roll back is of no further use.
    void rollback();
    // Changes with each transaction started, so a guard ends only its own.
    quint64 transactionSerial() const { return m_trSerial; }

    // Told once when the active transaction ends: true on commit, false on a
    // rollback or a lost connection. `owner` names the listener for forget().
    void onTransactionEnd(const void* owner, std::function<void(bool committed)> listener);
    void forgetTransactionListener(const void* owner);

    // Forgets the attachment without asking the server (which is gone); the
    // next use connects again.
    void dropHandles();
    // Changes with each attachment, so statements prepared on a lost one
    // know it.
    quint64 attachmentSerial() const { return m_dbSerial; }

    // Runs one statement that returns no rows in the active transaction;
    // refused (DbError, nothing run) when none is active.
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
    // A read-only transaction of the caller's own, for a select run outside
    // any transaction; never committed.
    unsigned int startPrivateTransaction();
    // Throws the status vector as a DbError; drops the handles first when it
    // says the attachment is gone.
    [[noreturn]] void raise(const std::intptr_t* status);

private:
    unsigned int beginHandle(const QByteArray& tpb);
    void endTransaction(bool committed);
    unsigned int m_db = 0;
    unsigned int m_tr = 0;
    quint64 m_trSerial = 0;
    Modo m_trModo = Modo::Escrita;
    quint64 m_dbSerial = 0;
    bool m_lost = false;
    std::vector<std::pair<const void*, std::function<void(bool)>>> m_trListeners;
};

// Transaction guard. Begins a transaction of the given mode on the
// connection, or joins the one already active there (the shared transaction
// of a data module); a write guard refuses to join a read-only one.
// A guard that began its transaction commits it on commit() and rolls it back
// when destroyed uncommitted (an exception, an early return). A joined guard
// never ends what it did not start: its commit() and destructor leave the
// transaction to whoever began it, so nested saves commit together or not at all.
// A service that owns a unit of work (all or nothing) takes `propria`, which
// refuses to run inside a transaction someone else began.
class Transaction {
public:
    explicit Transaction(Connection& conn, Modo modo = Modo::Escrita);
    // Throws DbError when a transaction is already active on `conn`.
    [[nodiscard]] static Transaction propria(Connection& conn, Modo modo = Modo::Escrita);
    // The same refusal, for a job made of several units of work of its own.
    static void recusaSeAberta(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    bool joined() const { return !m_owner; }

private:
    Connection& m_conn;
    bool m_owner;
    bool m_done = false;
    quint64 m_serial = 0;
};

// The refusal of a write tried outside a transaction.
DbError writeOutsideTransaction(const QString& sql);

// Text with its apostrophes doubled, between apostrophes.
QString quoted(const QString& text);
// Text with its apostrophes doubled, for splicing inside an existing literal.
QString escaped(const QString& text);

// The client library ends every connection of the process on SIGINT or
// SIGTERM. A program that takes them as a stop request calls this: the first
// signal calls `pedeParada` and the connections stay; a later one ends them.
void keepConnectionsOnInterrupt(void (*pedeParada)());

} // namespace db

#include "Statement.h"
#include "Script.h"
