/*
 * Wraps a Firebird DSQL statement and a forward-only Query built on it. The constructor rewrites
 * :name parameters to '?', prepares the text, and describes the output columns and input
 * parameters into XSQLDA blocks whose data pointers point into buffers owned by Impl. Setters
 * overwrite each input slot's type and data. execute runs in the connection's transaction or, when
 * there is none, in a private transaction that only reads and is rolled back. fetch fills the
 * output buffers one row at a time, and the as accessors convert them. Handles are tied to the
 * connection's attachment serial, so those of a lost attachment are dropped rather than reused.
 */
#include "FbClient.h"

#include <cmath>
#include <cstring>

namespace db {

using fb::fromIscDate;
using fb::fromIscTime;
using fb::kIscDateOffset;
using fb::readBlob;
using fb::toIscDate;
using fb::toIscTime;
using fb::writeBlob;

namespace {

// Exact for the small counts used as column scales: pow10(2) is 100.
double pow10(int n)
{
    double r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

} // namespace

namespace {

struct Column {
    QString name;
    short type = 0;      // sqltype without the null bit
    short scale = 0;
    short subtype = 0;
    short length = 0;
    int charLen = 0;
};

// Allocates and zeroes a descriptor block with room for n variables. sqln records that capacity,
// and prepare or describe report the real count in sqld. The block is freed with operator delete.
XSQLDA* allocDa(int n)
{
    auto* da = static_cast<XSQLDA*>(::operator new(XSQLDA_LENGTH(n)));
    std::memset(da, 0, XSQLDA_LENGTH(n));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

// Rewrites ":name" parameters to "?", keeping quoted text and comments.
QString rewriteNamed(const QString& sql, QStringList& names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Quoted text and comments are copied unchanged, so a ':' or '?' inside them is not a
        // parameter.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?')) {
            names << QString();
            out += c;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

struct Statement::Impl {
    Connection& conn;
    isc_stmt_handle stmt = 0;
    // Used only when the connection has no transaction of its own; see tr().
    isc_tr_handle privateTr = 0;
    XSQLDA* out = nullptr;
    XSQLDA* in = nullptr;
    std::vector<Column> cols;
    std::vector<char> outBuf;
    // Null indicators written by fetch, one per column; a negative value means null.
    std::vector<short> outNull;
    std::vector<std::vector<char>> inBuf;
    std::vector<short> inNull;
    QStringList paramNames;
    QString sql;
    int stmtType = 0;
    bool cursorOpen = false;
    quint64 attachment = 0; // the attachment the handles belong to

    explicit Impl(Connection& c) : conn(c) {}

    // Handles of a lost attachment are forgotten, never used again.
    bool stale() const { return !conn.isOpen() || attachment != conn.attachmentSerial(); }
    // Clearing the handles without freeing them keeps close and the destructor from calling the
    // API on an attachment that is gone.
    bool forgetIfStale()
    {
        if (!stale())
            return false;
        stmt = 0;
        privateTr = 0;
        cursorOpen = false;
        return true;
    }
    void requireLive()
    {
        if (!forgetIfStale())
            return;
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida: o comando foi preparado numa conexão "
                                     "que já não existe."),
                      0, true);
    }
    // Blob transfer reports through the plain status text; a lost
    // attachment still drops the connection's handles.
    template <class F>
    auto guarded(F f)
    {
        try {
            return f();
        } catch (const DbError& e) {
            if (e.connectionLost())
                conn.dropHandles();
            throw;
        }
    }

    // Every call that needs a transaction goes through here, so the statement follows the
    // connection's transaction when one is active and uses its own otherwise.
    isc_tr_handle* tr() { return conn.inTransaction() ? conn.trHandle() : &privateTr; }

    // The private transaction only ever read: it is ended, never committed.
    void endPrivate()
    {
        if (!privateTr)
            return;
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &privateTr);
        privateTr = 0;
    }

    // Starts the private transaction lazily; later calls reuse it until endPrivate.
    void ensureTr()
    {
        if (!conn.inTransaction() && !privateTr)
            privateTr = conn.startPrivateTransaction();
    }

    bool plainSelect() const { return stmtType == isc_info_sql_stmt_select; }

    // Outside a transaction a statement may only read.
    void refuseWriteOutside() const
    {
        // A select for update is not a plain select, so it also needs an open transaction.
        if (!conn.inTransaction() && !plainSelect())
            throw writeOutsideTransaction(sql);
    }

    const XSQLVAR& var(int i) const { return out->sqlvar[i]; }

    void closeCursor()
    {
        if (!cursorOpen)
            return;
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &stmt, DSQL_close);
        cursorOpen = false;
    }
};

// Opens a closed connection before preparing and records its attachment serial for the stale
// checks.
Statement::Statement(Connection& conn, const QString& sql) : d(std::make_unique<Impl>(conn))
{
    if (!conn.isOpen())
        conn.open();
    d->attachment = conn.attachmentSerial();
    d->sql = sql;
    const QString text = rewriteNamed(sql, d->paramNames);
    const QByteArray utf = text.toUtf8();
    ISC_STATUS_ARRAY st;
    if (isc_dsql_allocate_statement(st, conn.dbHandle(), &d->stmt))
        d->conn.raise(st);
    // Preparing needs a transaction handle, so one is borrowed here and ended after the prepare.
    d->ensureTr();
    d->out = allocDa(1);
    try {
        // The 3 is the SQL dialect. The first describe goes into a one-slot block, and sqld then
        // tells how many columns there really are.
        if (isc_dsql_prepare(st, d->tr(), &d->stmt, 0, utf.constData(), 3, d->out))
            d->conn.raise(st);
        // Statement type
        char item = isc_info_sql_stmt_type;
        char info[16];
        if (isc_dsql_sql_info(st, &d->stmt, 1, &item, sizeof info, info))
            d->conn.raise(st);
        // The reply holds the item byte, a two-byte little-endian length and then the value, hence
        // the offsets 1 and 3.
        const short len = short(isc_vax_integer(info + 1, 2));
        d->stmtType = int(isc_vax_integer(info + 3, len));
        if (d->out->sqld > d->out->sqln) {
            const int n = d->out->sqld;
            ::operator delete(d->out);
            d->out = allocDa(n);
            if (isc_dsql_describe(st, &d->stmt, 1, d->out))
                d->conn.raise(st);
        }
        // Output buffers
        const int n = d->out->sqld;
        d->cols.resize(n);
        size_t total = 0;
        std::vector<size_t> offs(n);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = d->out->sqlvar[i];
            Column& c = d->cols[i];
            c.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
            if (c.name.isEmpty())
                c.name = QString::fromUtf8(v.sqlname, v.sqlname_length);
            c.type = short(v.sqltype & ~1);
            c.scale = v.sqlscale;
            c.subtype = v.sqlsubtype;
            c.length = v.sqllen;
            // Text lengths are in bytes, and dividing by 4 gives characters: a sqllen of 40 gives
            // a columnSize of 10.
            c.charLen = (c.type == SQL_TEXT || c.type == SQL_VARYING) ? v.sqllen / 4 : v.sqllen;
            size_t sz = size_t(v.sqllen) + (c.type == SQL_VARYING ? 2 : 0);
            // Each column starts on an 8-byte boundary. A 4-byte LONG sits at 0, and a VARCHAR of
            // sqllen 10 then lands at 8 and takes 12 bytes with its length prefix, for a total of
            // 20.
            total = (total + 7) & ~size_t(7);
            offs[i] = total;
            total += sz;
        }
        // outBuf must not be resized after this, because every sqldata points into it.
        d->outBuf.assign(total + 8, 0);
        d->outNull.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            d->out->sqlvar[i].sqldata = d->outBuf.data() + offs[i];
            d->out->sqlvar[i].sqlind = &d->outNull[i];
            // Setting the null bit makes the server report nulls through outNull.
            d->out->sqlvar[i].sqltype |= 1;
        }
        // Input
        d->in = allocDa(1);
        if (isc_dsql_describe_bind(st, &d->stmt, 1, d->in))
            d->conn.raise(st);
        if (d->in->sqld > d->in->sqln) {
            const int m = d->in->sqld;
            ::operator delete(d->in);
            d->in = allocDa(m);
            if (isc_dsql_describe_bind(st, &d->stmt, 1, d->in))
                d->conn.raise(st);
        }
        const int m = d->in->sqld;
        d->inBuf.resize(m);
        // Every parameter starts as null, with indicator -1 and no data, until a setter runs.
        d->inNull.assign(m, -1);
        for (int i = 0; i < m; ++i) {
            XSQLVAR& v = d->in->sqlvar[i];
            v.sqlind = &d->inNull[i];
            v.sqltype |= 1;
        }
        // names holds one entry per placeholder; padding keeps paramNames at least as long as the
        // described parameter count.
        while (d->paramNames.size() < m)
            d->paramNames << QString();
    } catch (...) {
        // On any failure the statement, the private transaction and both blocks are released
        // before rethrowing; in is still null if the failure came before it was allocated.
        isc_dsql_free_statement(st, &d->stmt, DSQL_drop);
        d->endPrivate();
        ::operator delete(d->out);
        if (d->in)
            ::operator delete(d->in);
        throw;
    }
    // A prepared statement keeps no private transaction until it runs.
    d->endPrivate();
}

Statement::~Statement()
{
    ISC_STATUS_ARRAY st;
    // A stale statement only forgets its handles, and the free calls below then skip them.
    d->forgetIfStale();
    d->closeCursor();
    if (d->stmt)
        isc_dsql_free_statement(st, &d->stmt, DSQL_drop);
    d->endPrivate();
    ::operator delete(d->out);
    ::operator delete(d->in);
}

bool Statement::isSelect() const
{
    return d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
}

int Statement::paramCount() const { return d->in ? d->in->sqld : 0; }

// A name may occur several times, so every matching position is returned; names compare in upper
// case, and an unknown name gives an empty list.
std::vector<int> Statement::paramIndexes(const QString& name) const
{
    std::vector<int> r;
    const QString up = name.toUpper();
    for (int i = 0; i < d->paramNames.size(); ++i)
        if (d->paramNames[i] == up)
            r.push_back(i);
    return r;
}

namespace {
// Copies value into the slot's own buffer and rewrites the slot's type, length and scale to match
// it, replacing what describe reported, then marks the slot not null.
template <typename T>
void putParam(XSQLVAR& v, std::vector<char>& buf, short type, const T& value, short scale = 0)
{
    buf.resize(sizeof(T));
    std::memcpy(buf.data(), &value, sizeof(T));
    v.sqltype = short(type | 1);
    v.sqllen = short(sizeof(T));
    v.sqlscale = scale;
    v.sqldata = buf.data();
    *v.sqlind = 0;
}
} // namespace

void Statement::setNull(int i)
{
    XSQLVAR& v = d->in->sqlvar[i];
    *v.sqlind = -1;
    if (!v.sqldata) {
        d->inBuf[i].assign(size_t(v.sqllen) + 8, 0);
        v.sqldata = d->inBuf[i].data();
    }
}

void Statement::setInt(int i, qint64 value)
{
    // Every integer is bound as a 64-bit value with scale 0.
    putParam(d->in->sqlvar[i], d->inBuf[i], SQL_INT64, ISC_INT64(value));
}

void Statement::setDouble(int i, double value)
{
    putParam(d->in->sqlvar[i], d->inBuf[i], SQL_DOUBLE, value);
}

void Statement::setString(int i, const QString& value)
{
    XSQLVAR& v = d->in->sqlvar[i];
    if ((v.sqltype & ~1) == SQL_BLOB) {
        // Text blob: write it out and bind its id.
        d->requireLive();
        d->refuseWriteOutside();
        d->ensureTr();
        const ISC_QUAD id = d->guarded([&] { return writeBlob(d->conn.dbHandle(), d->tr(), value.toUtf8()); });
        putParam(v, d->inBuf[i], SQL_BLOB, id);
        v.sqlsubtype = 1;
        return;
    }
    const QByteArray bytes = value.toUtf8();
    setUtf8(i, bytes.constData(), int(bytes.size()));
}

void Statement::setUtf8(int i, const char* bytes, int n)
{
    XSQLVAR& v = d->in->sqlvar[i];
    // Blob parameters take the blob path of setString instead.
    if ((v.sqltype & ~1) == SQL_BLOB)
        return setString(i, QString::fromUtf8(bytes, n));
    auto& buf = d->inBuf[i];
    // The buffer is a two-byte length followed by the bytes, so 'abc' becomes length 3 and then a,
    // b, c.
    buf.resize(size_t(n) + 2);
    const unsigned short len = (unsigned short)n;
    std::memcpy(buf.data(), &len, 2);
    if (n)
        std::memcpy(buf.data() + 2, bytes, size_t(n));
    v.sqltype = SQL_VARYING | 1;
    v.sqllen = short(n);
    v.sqlscale = 0;
    v.sqldata = buf.data();
    *v.sqlind = 0;
}

void Statement::setDate(int i, const QDate& value)
{
    // Invalid dates and date-times bind as null.
    if (!value.isValid())
        return setNull(i);
    putParam(d->in->sqlvar[i], d->inBuf[i], SQL_TYPE_DATE, toIscDate(value));
}

void Statement::setDateTime(int i, const QDateTime& value)
{
    if (!value.isValid())
        return setNull(i);
    ISC_TIMESTAMP ts{toIscDate(value.date()), toIscTime(value.time())};
    putParam(d->in->sqlvar[i], d->inBuf[i], SQL_TIMESTAMP, ts);
}

void Statement::setJulianMsecs(int i, qint64 ms)
{
    // ms counts from the start of Julian day 0. For ms equal to 2459000 days plus 3600000, the
    // date is 2459000 - kIscDateOffset = 58999 and the time is 36000000 in tenths of a
    // millisecond.
    const qint64 day = ms / 86400000LL;
    ISC_TIMESTAMP ts{ISC_DATE(day - kIscDateOffset), ISC_TIME((ms - day * 86400000LL) * 10)};
    putParam(d->in->sqlvar[i], d->inBuf[i], SQL_TIMESTAMP, ts);
}

void Statement::setValue(int i, const QVariant& v)
{
    // Types not listed here, strings included, bind through their text form via setString.
    if (!v.isValid() || v.isNull())
        return setNull(i);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return setInt(i, v.toLongLong());
    case QMetaType::Bool:
        return setInt(i, v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return setDouble(i, v.toDouble());
    case QMetaType::QDate:
        return setDate(i, v.toDate());
    case QMetaType::QDateTime:
        return setDateTime(i, v.toDateTime());
    default:
        return setString(i, v.toString());
    }
}

void Statement::setValue(const QString& name, const QVariant& v)
{
    const auto idx = paramIndexes(name);
    if (idx.empty())
        throw DbError(QStringLiteral("Parâmetro desconhecido: %1").arg(name));
    for (int i : idx)
        setValue(i, v);
}

void Statement::clearParams()
{
    for (int i = 0; i < paramCount(); ++i)
        setNull(i);
}

void Statement::execute()
{
    d->requireLive();
    d->refuseWriteOutside();
    ISC_STATUS_ARRAY st;
    d->closeCursor(); // keeps a private transaction already holding blob parameters
    // Parameters that were never set are bound as null, so no slot is sent without data.
    for (int i = 0; i < paramCount(); ++i)
        if (!d->in->sqlvar[i].sqldata)
            setNull(i);
    d->ensureTr();
    const bool select = isSelect();
    const bool proc = d->stmtType == isc_info_sql_stmt_exec_procedure;
    // A procedure returns its single output row straight into out through execute2, so no cursor
    // is opened; a select opens one that fetch then reads.
    XSQLDA* outDa = (proc && d->out->sqld > 0) ? d->out : nullptr;
    ISC_STATUS rc = proc && outDa ? isc_dsql_execute2(st, d->tr(), &d->stmt, 1, paramCount() ? d->in : nullptr, outDa)
                                  : isc_dsql_execute(st, d->tr(), &d->stmt, 1, paramCount() ? d->in : nullptr);
    if (rc) {
        // A failed run ends the private transaction before raising, so no transaction is left
        // open.
        d->endPrivate();
        d->conn.raise(st);
    }
    if (select)
        d->cursorOpen = true;
}

bool Statement::fetch()
{
    // Returns false without error when no cursor is open, as after the last row or for a statement
    // that is not a select.
    if (!d->cursorOpen)
        return false;
    d->requireLive();
    ISC_STATUS_ARRAY st;
    const ISC_STATUS rc = isc_dsql_fetch(st, &d->stmt, 1, d->out);
    if (rc == 0)
        return true;
    // 100 marks the end of the rows; closing here also ends the private transaction.
    if (rc == 100) {
        close();
        return false;
    }
    close();
    d->conn.raise(st);
}

void Statement::close()
{
    // A stale statement only forgets its handles.
    if (d->forgetIfStale())
        return;
    d->closeCursor();
    d->endPrivate();
}

long Statement::rowsAffected()
{
    // The reply is isc_info_sql_records, a two-byte length, then entries of code, two-byte length
    // and value up to isc_info_end. Only insert, update and delete counts are summed, so select
    // counts are ignored, and any failure gives -1.
    char items[] = {isc_info_sql_records};
    char buf[64];
    ISC_STATUS_ARRAY st;
    if (isc_dsql_sql_info(st, &d->stmt, sizeof items, items, sizeof buf, buf))
        return -1;
    long total = 0;
    if (buf[0] != isc_info_sql_records)
        return -1;
    const char* p = buf + 3;
    while (*p != isc_info_end) {
        const char code = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const long v = isc_vax_integer(p, len);
        p += len;
        if (code == isc_info_req_insert_count || code == isc_info_req_update_count || code == isc_info_req_delete_count)
            total += v;
    }
    return total;
}

int Statement::columnCount() const { return int(d->cols.size()); }
QString Statement::columnName(int i) const { return d->cols[i].name; }

// Returns the first column whose name, alias first, equals name ignoring case, or -1 when none
// does.
int Statement::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (d->cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType Statement::columnType(int i) const
{
    const Column& c = d->cols[i];
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return ColumnType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // A scaled integer counts as Numeric: scale -2 reports Numeric and scale 0 reports
        // Integer.
        return c.scale < 0 ? ColumnType::Numeric : ColumnType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Double;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BLOB:
        return c.subtype == 1 ? ColumnType::TextBlob : ColumnType::Blob;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    default:
        return ColumnType::Unknown;
    }
}

int Statement::columnSize(int i) const { return d->cols[i].charLen; }
// Returned as a positive digit count: scale -2 gives 2.
int Statement::columnScale(int i) const { return -d->cols[i].scale; }

// Meaningful only for a fetched row, since fetch fills outNull.
bool Statement::isNull(int i) const { return d->outNull[i] < 0; }

qint64 Statement::asInt64(int i) const
{
    if (isNull(i))
        return 0;
    const XSQLVAR& v = d->var(i);
    const Column& c = d->cols[i];
    qint64 raw = 0;
    switch (c.type) {
    case SQL_SHORT: raw = *reinterpret_cast<const short*>(v.sqldata); break;
    case SQL_LONG: raw = *reinterpret_cast<const ISC_LONG*>(v.sqldata); break;
    case SQL_INT64: raw = *reinterpret_cast<const ISC_INT64*>(v.sqldata); break;
    case SQL_BOOLEAN: return *reinterpret_cast<const unsigned char*>(v.sqldata) ? 1 : 0;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return qint64(std::llround(asDouble(i)));
    default:
        return asString(i).trimmed().toLongLong();
    }
    // Scaled values are divided out and rounded: raw 12345 at scale -2 is 123.45, which gives 123.
    if (c.scale < 0)
        return qint64(std::llround(double(raw) / pow10(-c.scale)));
    return raw;
}

double Statement::asDouble(int i) const
{
    if (isNull(i))
        return 0;
    const XSQLVAR& v = d->var(i);
    const Column& c = d->cols[i];
    switch (c.type) {
    case SQL_FLOAT: return *reinterpret_cast<const float*>(v.sqldata);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double*>(v.sqldata);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 raw = c.type == SQL_SHORT ? *reinterpret_cast<const short*>(v.sqldata)
                   : c.type == SQL_LONG  ? *reinterpret_cast<const ISC_LONG*>(v.sqldata)
                                         : *reinterpret_cast<const ISC_INT64*>(v.sqldata);
        // Raw 12345 at scale -2 gives 123.45.
        return c.scale < 0 ? double(raw) / pow10(-c.scale) : double(raw);
    }
    default:
        // Other types are read from their text, with ',' taken as '.'.
        return asString(i).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
}

const char* Statement::textData(int i, int& len) const
{
    const XSQLVAR& v = d->var(i);
    const Column& c = d->cols[i];
    if (c.type == SQL_VARYING) {
        // A VARCHAR stores its own two-byte length before the bytes.
        len = *reinterpret_cast<const unsigned short*>(v.sqldata);
        return v.sqldata + 2;
    }
    len = v.sqllen;
    // CHAR columns come padded with blanks up to their byte length
    while (len > 0 && v.sqldata[len - 1] == ' ')
        --len;
    return v.sqldata;
}

QString Statement::asString(int i) const
{
    if (isNull(i))
        return {};
    const Column& c = d->cols[i];
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        int len = 0;
        const char* p = textData(i, len);
        return QString::fromUtf8(p, len);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Scaled values print with exactly as many decimals as their scale: raw 12345 at scale -2
        // prints 123.45.
        if (c.scale < 0)
            return QString::number(asDouble(i), 'f', -c.scale);
        return QString::number(asInt64(i));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QString::number(asDouble(i), 'g', 15);
    case SQL_TYPE_DATE:
        return asDate(i).toString(QStringLiteral("dd/MM/yyyy"));
    case SQL_TIMESTAMP: {
        const QDateTime dt = asDateTime(i);
        // A timestamp at midnight prints as a date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case SQL_TYPE_TIME:
        return fromIscTime(*reinterpret_cast<const ISC_TIME*>(d->var(i).sqldata)).toString(QStringLiteral("HH:mm:ss"));
    case SQL_BLOB:
        return QString::fromUtf8(asBlob(i));
    case SQL_BOOLEAN:
        return asBool(i) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

QDate Statement::asDate(int i) const
{
    if (isNull(i))
        return {};
    const XSQLVAR& v = d->var(i);
    switch (d->cols[i].type) {
    case SQL_TYPE_DATE: return fromIscDate(*reinterpret_cast<const ISC_DATE*>(v.sqldata));
    case SQL_TIMESTAMP: return fromIscDate(reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata)->timestamp_date);
    // Other types fall back to their text in dd/MM/yyyy form; any other text gives an invalid
    // date.
    default: return QDate::fromString(asString(i).trimmed(), QStringLiteral("dd/MM/yyyy"));
    }
}

QDateTime Statement::asDateTime(int i) const
{
    if (isNull(i))
        return {};
    const XSQLVAR& v = d->var(i);
    if (d->cols[i].type == SQL_TIMESTAMP) {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata);
        return QDateTime(fromIscDate(ts->timestamp_date), fromIscTime(ts->timestamp_time));
    }
    // Dates and date texts become midnight of that day.
    return QDateTime(asDate(i), QTime(0, 0));
}

bool Statement::tryDouble(int i, double& out) const
{
    if (isNull(i))
        return false;
    switch (d->cols[i].type) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        out = asDouble(i);
        // Infinite and NaN values count as failure.
        return std::isfinite(out);
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        out = asString(i).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && std::isfinite(out);
    }
    default: return false;
    }
}

bool Statement::tryDateTime(int i, QDateTime& out) const
{
    if (isNull(i))
        return false;
    switch (d->cols[i].type) {
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: out = asDateTime(i); return out.isValid();
    case SQL_TEXT:
    case SQL_VARYING: {
        const QString t = asString(i).trimmed();
        // The formats are tried in order and the first that parses wins; a text matching none
        // leaves out invalid.
        for (const char* formato : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"}) {
            out = QDateTime::fromString(t, QLatin1String(formato));
            if (out.isValid())
                return true;
        }
        return false;
    }
    default: return false;
    }
}

QByteArray Statement::asBlob(int i) const
{
    if (isNull(i))
        return {};
    const Column& c = d->cols[i];
    if (c.type != SQL_BLOB)
        return asString(i).toUtf8();
    const ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(d->var(i).sqldata);
    // The blob is read in the statement's current transaction. A failed read throws, and a lost
    // attachment also drops the connection's handles.
    return d->guarded([&] { return readBlob(d->conn.dbHandle(), d->tr(), id); });
}

qint64 Statement::asJulianMsecs(int i) const
{
    if (isNull(i))
        return 0;
    const XSQLVAR& v = d->var(i);
    switch (d->cols[i].type) {
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata);
        // The inverse of setJulianMsecs: the date plus kIscDateOffset gives the Julian day, which
        // is multiplied by 86400000, and the time divided by 10 adds the milliseconds.
        return (qint64(ts->timestamp_date) + kIscDateOffset) * 86400000LL + qint64(ts->timestamp_time / 10);
    }
    case SQL_TYPE_DATE:
        return (qint64(*reinterpret_cast<const ISC_DATE*>(v.sqldata)) + kIscDateOffset) * 86400000LL;
    default: {
        const QDateTime dt = asDateTime(i);
        // Other types go through asDateTime; a value that does not parse gives 0, the same as
        // null.
        return dt.isValid() ? dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay() : 0;
    }
    }
}

bool Statement::asBool(int i) const
{
    if (isNull(i))
        return false;
    if (d->cols[i].type == SQL_BOOLEAN)
        return *reinterpret_cast<const unsigned char*>(d->var(i).sqldata) != 0;
    // A non-boolean column is true when its integer reading is non-zero, so the text '0' gives
    // false.
    return asInt64(i) != 0;
}

QVariant Statement::value(int i) const
{
    if (isNull(i))
        return QVariant();
    switch (columnType(i)) {
    case ColumnType::Text:
    case ColumnType::TextBlob: return asString(i);
    case ColumnType::Integer: return asInt64(i);
    case ColumnType::Numeric:
    case ColumnType::Double: return asDouble(i);
    case ColumnType::Date: return asDate(i);
    // TIME values pass through their HH:mm:ss text, so milliseconds are dropped.
    case ColumnType::Time: return QTime::fromString(asString(i), QStringLiteral("HH:mm:ss"));
    case ColumnType::Timestamp: return asDateTime(i);
    case ColumnType::Blob: return asBlob(i);
    case ColumnType::Boolean: return asBool(i);
    default: return QVariant();
    }
}

// --------------------------------------------------------------------- Query

void Query::bindParams(Statement& s) const
{
    // Only values whose name appears in the SQL are bound; the other entries of m_params are
    // skipped without error.
    for (const auto& [name, v] : m_params)
        if (!s.paramIndexes(name).empty())
            s.setValue(name, v);
}

// Each open prepares a fresh Statement, so a change to sql takes effect. The first row is fetched
// at once, and m_eof tells whether there is one.
void Query::open()
{
    close();
    m_stmt = std::make_unique<Statement>(m_conn, sql);
    bindParams(*m_stmt);
    m_stmt->execute();
    m_rowNo = 0;
    m_eof = !m_stmt->fetch();
}

void Query::execSql()
{
    close();
    // The statement lives only for this call; closing it ends any private transaction it opened.
    Statement s(m_conn, sql);
    bindParams(s);
    s.execute();
    s.close();
}

void Query::close()
{
    // Destroying the statement closes its cursor and frees its handles.
    m_stmt.reset();
    m_eof = true;
    m_rowNo = 0;
}

void Query::next()
{
    if (m_eof || !m_stmt)
        return;
    ++m_rowNo;
    m_eof = !m_stmt->fetch();
}

bool Query::hasField(const QString& name) const { return m_stmt && m_stmt->columnIndex(name) >= 0; }

QVariant Query::field(const QString& name) const
{
    // Before open or past the last row every field reads as null; an unknown name throws only
    // while a row is current.
    if (!m_stmt || m_eof)
        return QVariant();
    const int i = m_stmt->columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return m_stmt->value(i);
}

QString Query::text(const QString& name) const { return field(name).toString(); }

} // namespace db
