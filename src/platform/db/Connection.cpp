/*
 * Turns the Firebird client library's status vectors, attachments and transactions into the `db`
 * layer's `Connection`, `Transaction` and `DbError`. A `Connection` attaches lazily and keeps one
 * shared transaction handle; `m_trSerial` and `m_dbSerial` let guards and statements tell whether
 * the transaction or attachment they knew is still the current one. Each client call that fails
 * goes through `Connection::raise`, which builds a `DbError` from the status vector and, when that
 * says the attachment is gone, drops both handles first so the next `open()` reconnects. Listeners
 * registered with `onTransactionEnd` are told exactly once when the shared transaction ends, by
 * commit, rollback, close or lost attachment.
 */
#include "FbClient.h"

#include <atomic>

namespace db {

namespace fb {

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    char buf[1024];
    const ISC_STATUS* p = status;
    // `fb_interpret` formats one message and advances `p` past it, returning 0 when none is left;
    // each message becomes one line of the text.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lines << QString::fromUtf8(buf);
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Why the attachment is gone, when the status vector says it is.
QString lostCause(const ISC_STATUS* status)
{
    // Each entry is a tag followed by one value slot, except `isc_arg_cstring`, which carries a
    // length and a pointer and so takes three slots; the walk stops at the first tag not listed,
    // such as the end marker. The first matching code decides the cause.
    for (const ISC_STATUS* p = status; p[0] == isc_arg_gds || p[0] == isc_arg_string || p[0] == isc_arg_number
                                       || p[0] == isc_arg_interpreted || p[0] == isc_arg_sql_state || p[0] == isc_arg_cstring;) {
        if (p[0] == isc_arg_gds) {
            switch (p[1]) {
            case isc_att_shutdown: return QStringLiteral("a conexão foi encerrada pelo servidor");
            case isc_shutdown:
            case isc_shutinprog: return QStringLiteral("o banco de dados foi desligado para manutenção");
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_conn_lost:
            case isc_lost_db_connection: return QStringLiteral("a comunicação com o servidor foi interrompida");
            case isc_bad_db_handle: return QStringLiteral("a conexão já não estava aberta");
            default: break;
            }
        }
        p += p[0] == isc_arg_cstring ? 3 : 2;
    }
    return {};
}

bool ioFailure(const ISC_STATUS* status)
{
    for (const ISC_STATUS* p = status; p[0] == isc_arg_gds || p[0] == isc_arg_string || p[0] == isc_arg_number
                                       || p[0] == isc_arg_interpreted || p[0] == isc_arg_sql_state || p[0] == isc_arg_cstring;) {
        if (p[0] == isc_arg_gds && (p[1] == isc_io_error || p[1] == isc_io_write_err || p[1] == isc_io_read_err || p[1] == isc_bug_check))
            return true;
        p += p[0] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

} // namespace

// A lost attachment gets the cause prefixed to the server text and `connectionLost` set, with
// `ioError` left false; otherwise the I/O flag comes from the status codes.
DbError error(const ISC_STATUS* status)
{
    const QString text = statusText(status);
    const QString cause = lostCause(status);
    if (cause.isEmpty())
        return DbError(text, isc_sqlcode(status), false, ioFailure(status));
    return DbError(QStringLiteral("A conexão com o banco de dados foi perdida: %1.\n\n%2").arg(cause, text),
                   isc_sqlcode(status), true);
}

void raise(const ISC_STATUS* status) { throw error(status); }

} // namespace fb

namespace {

QByteArray dpbFor(const Connection& c)
{
    // The parameter block is a version byte, then for each entry a tag, a one-byte length and the
    // bytes; empty values are left out entirely.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&](char tag, const QByteArray& v) {
        if (v.isEmpty())
            return;
        dpb.append(tag);
        dpb.append(char(v.size()));
        dpb.append(v);
    };
    add(char(isc_dpb_user_name), c.user.toUtf8());
    add(char(isc_dpb_password), c.password.toUtf8());
    add(char(isc_dpb_lc_ctype), c.charset.toUtf8());
    add(char(isc_dpb_sql_role_name), c.role.toUtf8());
    // The dialect entry is tag, length 4, then the int 3 in the machine's own byte order.
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(4));
    int dialect = 3;
    dpb.append(reinterpret_cast<const char*>(&dialect), 4);
    return dpb;
}

QByteArray tpbFor(bool wait, Modo modo)
{
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    // `wait` is ignored here: a snapshot read never waits on locks.
    if (modo == Modo::Leitura) {
        // one consistent picture of the database for the whole read, locking nothing
        tpb.append(char(isc_tpb_read));
        tpb.append(char(isc_tpb_concurrency));
        tpb.append(char(isc_tpb_nowait));
        return tpb;
    }
    // Writes see each row's latest committed version and either wait for or fail at once on a
    // locked row, as `waitOnLocks` says.
    tpb.append(char(isc_tpb_write));
    tpb.append(char(isc_tpb_read_committed));
    tpb.append(char(isc_tpb_rec_version));
    tpb.append(char(wait ? isc_tpb_wait : isc_tpb_nowait));
    return tpb;
}

} // namespace

// ---------------------------------------------------------------- Connection

Connection::Connection(QString n) : name(std::move(n)) {}

Connection::~Connection()
{
    // A destructor must not throw, so any failure while closing is swallowed.
    try {
        close();
    } catch (...) {
    }
}

void Connection::open()
{
    if (isOpen())
        return;
    // The hook runs before the empty-database check, so it can still fill in `database`.
    if (beforeConnect)
        beforeConnect(*this);
    if (database.isEmpty())
        throw DbError(QStringLiteral("Banco de dados não informado para a conexão %1").arg(name));
    ISC_STATUS_ARRAY st;
    const QByteArray path = database.toUtf8();
    const QByteArray dpb = dpbFor(*this);
    if (isc_attach_database(st, 0, path.constData(), &m_db, short(dpb.size()), dpb.constData())) {
        // Keeps `isOpen()` false after a failed attach.
        m_db = 0;
        // `m_lost` is set only by `dropHandles`, so a failed reconnect after a lost attachment
        // gets its own message and is itself marked as a lost connection.
        if (!m_lost)
            fb::raise(st);
        // the database went away under a running program
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita. "
                                     "Feche o sistema e abra-o novamente.\n\n")
                          + fb::statusText(st),
                      isc_sqlcode(st), true);
    }
    // A new serial tells statements prepared on an earlier attachment that their handles are
    // stale.
    ++m_dbSerial;
    m_lost = false;
    if (afterConnect) {
        // If `afterConnect` throws, the attachment is closed again, so `open()` either completes
        // with the hook run or leaves the connection closed.
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close()
{
    if (!m_db)
        return;
    ISC_STATUS_ARRAY st;
    // The pending transaction is rolled back, and its listeners told false, before the detach;
    // failures here are not reported.
    if (m_tr)
        isc_rollback_transaction(st, &m_tr);
    m_tr = 0;
    endTransaction(false);
    isc_detach_database(st, &m_db);
    m_db = 0;
}

void Connection::dropHandles()
{
    // the client library still holds the handles: release them, ignoring
    // what the missing server answers
    ISC_STATUS_ARRAY st;
    if (m_tr)
        isc_rollback_transaction(st, &m_tr);
    m_tr = 0;
    if (m_db)
        isc_detach_database(st, &m_db);
    m_db = 0;
    // Makes the next failed `open()` report that the lost connection could not be re-established.
    m_lost = true;
    endTransaction(false);
}

void Connection::raise(const std::intptr_t* status)
{
    DbError e = fb::error(status);
    if (e.connectionLost())
        dropHandles();
    throw e;
}

void Connection::onTransactionEnd(const void* owner, std::function<void(bool)> listener)
{
    // An owner has at most one listener: registering again replaces the earlier one.
    forgetTransactionListener(owner);
    m_trListeners.emplace_back(owner, std::move(listener));
}

void Connection::forgetTransactionListener(const void* owner)
{
    std::erase_if(m_trListeners, [owner](const auto& l) { return l.first == owner; });
}

void Connection::endTransaction(bool committed)
{
    // The list is moved out before calling, so a listener that registers again lands in a fresh
    // list for the next transaction instead of being called now; `clear()` puts the moved-from
    // vector in a known empty state.
    auto listeners = std::move(m_trListeners);
    m_trListeners.clear();
    for (auto& l : listeners)
        l.second(committed);
}

unsigned int Connection::beginHandle(const QByteArray& tpb)
{
    // Attaches on first use.
    if (!isOpen())
        open();
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &m_db, short(tpb.size()), tpb.constData()))
        raise(st);
    return tr;
}

unsigned int Connection::startPrivateTransaction()
{
    // read only, so the server itself refuses a write that got this far; read
    // committed, as a screen's reads always saw the latest committed rows
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(isc_tpb_read));
    tpb.append(char(isc_tpb_read_committed));
    tpb.append(char(isc_tpb_rec_version));
    tpb.append(char(isc_tpb_nowait));
    // The handle is not stored in `m_tr`, so `inTransaction()` stays false and the caller must end
    // it.
    return beginHandle(tpb);
}

void Connection::startTransaction(Modo modo)
{
    if (m_tr)
        throw DbError(QStringLiteral("Já existe uma transação ativa"));
    m_tr = beginHandle(tpbFor(waitOnLocks, modo));
    m_trModo = modo;
    // A new serial lets a `Transaction` guard tell its own transaction from a later one.
    ++m_trSerial;
}

void Connection::commit()
{
    if (!m_tr)
        return;
    ISC_STATUS_ARRAY st;
    // `raise` throws before `m_tr` is cleared and before listeners run, so listeners hear of a
    // commit only when it succeeded.
    if (isc_commit_transaction(st, &m_tr))
        raise(st); // still active unless the connection was lost: roll it back
    m_tr = 0;
    endTransaction(true);
}

void Connection::rollback()
{
    if (!m_tr)
        return;
    ISC_STATUS_ARRAY st;
    // The handle is cleared and listeners are told before any error is thrown.
    const bool failed = isc_rollback_transaction(st, &m_tr) != 0;
    m_tr = 0;
    endTransaction(false);
    if (failed)
        raise(st);
}

DbError writeOutsideTransaction(const QString& sql)
{
    return DbError(QStringLiteral("Comando de gravação fora de uma transação: nada foi executado.\n")
                   + sql.trimmed().left(80));
}

void Connection::execute(const QString& sql)
{
    // nothing is ever committed behind the caller's back
    if (!m_tr)
        throw writeOutsideTransaction(sql);
    // Immediate execution: the text is sent as it stands (PSQL keeps its ":var").
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY st;
    // 3 is the SQL dialect; no input or output descriptor is passed.
    if (isc_dsql_execute_immediate(st, &m_db, &m_tr, 0, text.constData(), 3, nullptr))
        raise(st);
}

QVariant Connection::scalar(const QString& sql)
{
    Statement s(*this, sql);
    s.execute();
    QVariant v;
    if (s.fetch() && s.columnCount() > 0)
        v = s.value(0);
    s.close();
    return v;
}

void Connection::createDatabase(const QString& path, const QString& user, const QString& password,
                                const QString& defaultCharset, int pageSize)
{
    // Path, user and password go through `quoted`, e.g. `O'Brien` becomes `'O''Brien'`; page size
    // and charset are spliced in unquoted.
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET %5")
                            .arg(quoted(path), quoted(user), quoted(password))
                            .arg(pageSize)
                            .arg(defaultCharset);
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray text = sql.toUtf8();
    // With both handles zero, CREATE DATABASE creates the file and leaves `db` attached to it,
    // hence the detach that follows.
    if (isc_dsql_execute_immediate(st, &db, &tr, 0, text.constData(), 3, nullptr))
        fb::raise(st);
    isc_detach_database(st, &db);
}

// --------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& conn, Modo modo) : m_conn(conn), m_owner(!conn.inTransaction())
{
    // Ownership is decided before starting, from whether a transaction was already active; only an
    // owning guard records the serial.
    if (m_owner) {
        m_conn.startTransaction(modo);
        m_serial = m_conn.transactionSerial();
    } else if (modo == Modo::Escrita && m_conn.transactionMode() == Modo::Leitura) {
        // A read guard may join a write transaction, but a write guard may not join a read-only
        // one.
        throw DbError(QStringLiteral("Não é possível gravar dentro de uma leitura: a transação aberta é somente de leitura."));
    }
}

void Transaction::recusaSeAberta(Connection& conn)
{
    if (conn.inTransaction())
        throw DbError(QStringLiteral("Esta operação grava tudo ou nada na sua própria transação e não pode ser executada "
                                     "dentro de outra transação aberta; confirme ou cancele as alterações pendentes antes."));
}

Transaction Transaction::propria(Connection& conn, Modo modo)
{
    recusaSeAberta(conn);
    return Transaction(conn, modo);
}

Transaction::~Transaction()
{
    // a transaction lost with its connection is not the one active now
    if (!m_owner || m_done || m_conn.transactionSerial() != m_serial)
        return;
    try {
        m_conn.rollback();
    } catch (...) {
        // a lost connection has no transaction left to end
    }
}

void Transaction::commit()
{
    if (!m_owner || m_done)
        return;
    // Refuses when the guard's transaction ended or was replaced, for example after the attachment
    // was dropped, instead of committing another one.
    if (m_conn.transactionSerial() != m_serial || !m_conn.inTransaction())
        throw DbError(QStringLiteral("A transação foi encerrada antes de ser confirmada; nada foi gravado."));
    m_conn.commit();
    m_done = true;
}

// ------------------------------------------------------------------- Helpers

QString escaped(const QString& text)
{
    QString s = text;
    // "it's" becomes "it''s".
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return s;
}

QString quoted(const QString& text) { return QLatin1Char('\'') + escaped(text) + QLatin1Char('\''); }

namespace {

void (*g_pedeParada)() = nullptr;
std::atomic<bool> g_paradaPedida{false};

// Runs on the client library's shutdown thread; non-zero keeps the connections.
int confirmaEncerramento(const int reason, const int, void*)
{
    // Only a signal-caused shutdown is held back, and only the first one, since `exchange` returns
    // the previous flag; every later signal or other reason lets the client library end the
    // connections.
    if (reason != fb_shutrsn_signal || !g_pedeParada || g_paradaPedida.exchange(true))
        return 0;
    g_pedeParada();
    return 1;
}

} // namespace

void keepConnectionsOnInterrupt(void (*pedeParada)())
{
    // The callback pointer is set before registering, so the shutdown thread never sees it unset.
    g_pedeParada = pedeParada;
    ISC_STATUS_ARRAY st;
    if (fb_shutdown_callback(st, confirmaEncerramento, fb_shut_confirmation, nullptr))
        fb::raise(st);
}

} // namespace db
