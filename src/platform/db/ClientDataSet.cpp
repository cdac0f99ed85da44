/*
 * Keeps a query's result in memory as typed columns and lets code browse, sort, filter, edit and
 * write it back to one table. open runs the statement and fills one Column per stored field;
 * m_view lists the visible stored rows in index order, and the cursor indexes m_view. Edits go to
 * a spare buffer row, and post copies it into a stored row, setting its status, saving an original
 * copy on the first change and logging it in m_changes. applyUpdates turns the log into INSERT,
 * UPDATE and DELETE statements, batching inserts in EXECUTE BLOCK, and transactionEnded puts the
 * log back after a rollback. Fields read whichever row activeRow picks, and changes raise
 * m_version so cached calculations and lookups rebuild.
 */
#include "ClientDataSet.h"

#include "FilterExpr.h"
#include "platform/text/Charset.h"
#include "platform/text/Formats.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace db {

namespace {

// A date and time is kept as one integer, the Julian day times kDayMs plus the milliseconds into
// the day: noon of Julian day 2451545 is 2451545 x 86400000 + 43200000.
constexpr qint64 kDayMs = 86400000LL;

// Splits such a value back: the quotient is the Julian day, the remainder the time of day.
QDateTime fromJulianMs(qint64 v)
{
    return QDateTime(QDate::fromJulianDay(v / kDayMs), QTime::fromMSecsSinceStartOfDay(int(v % kDayMs)));
}

qint64 toJulianMs(const QDateTime& dt) { return dt.date().toJulianDay() * kDayMs + dt.time().msecsSinceStartOfDay(); }

// Any column type not listed becomes a String field; Numeric and Double both become Float, and
// Date, Time and Timestamp all become DateTime.
FieldType typeOf(ColumnType t)
{
    switch (t) {
    case ColumnType::Integer: return FieldType::Integer;
    case ColumnType::Numeric:
    case ColumnType::Double: return FieldType::Float;
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::Timestamp: return FieldType::DateTime;
    case ColumnType::TextBlob: return FieldType::Memo;
    case ColumnType::Blob: return FieldType::Blob;
    case ColumnType::Boolean: return FieldType::Boolean;
    default: return FieldType::String;
    }
}

// Takes the text before the first space as the date, through text::strToDate, and the rest as a
// time in HH:mm:ss or, failing that, HH:mm; with no space the time is midnight. Returns false,
// leaving out untouched, when the date fails or a time is present but fits neither form.
bool parseDateTime(const QString& s, QDateTime& out)
{
    const QString t = s.trimmed();
    QDate d;
    const int sp = t.indexOf(QLatin1Char(' '));
    if (!text::strToDate(sp < 0 ? t : t.left(sp), d))
        return false;
    QTime time(0, 0);
    if (sp >= 0) {
        time = QTime::fromString(t.mid(sp + 1).trimmed(), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t.mid(sp + 1).trimmed(), QStringLiteral("HH:mm"));
        if (!time.isValid())
            return false;
    }
    out = QDateTime(d, time);
    return true;
}

double parseFloat(const QString& s, bool* ok)
{
    QString t = s.trimmed();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t.toDouble(ok);
}

// Up to 15 significant digits with a decimal comma: 0.1 gives "0,1", 1e20 gives "1e+20".
QString floatText(double v)
{
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Splits a semicolon-separated list of names and trims each: "CODIGO; NOME" gives CODIGO and NOME.
QStringList splitFields(const QString& list)
{
    QStringList out;
    for (const QString& s : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}

} // namespace

// ------------------------------------------------------------------ storage

// One column's cells. A bit a row says whether it holds a value; values are
// stored only up to the last row that had one, so a column null so far costs
// that bit alone. Text is kept as UTF-8: up to three bytes inside the row's
// slot, longer in an append-only arena whose entries never change, so rows
// share them (a copied row, or a value equal to the row above's).
struct ClientDataSet::Column {
    // Picks the value vector the column uses: m_i for the numeric() types, m_d for Float, m_s for
    // the rest.
    FieldType type = FieldType::String;

    bool numeric() const { return type == FieldType::Integer || type == FieldType::DateTime || type == FieldType::Boolean; }
    bool bytes() const { return type == FieldType::String || type == FieldType::Memo || type == FieldType::Blob; }

    size_t rows() const { return m_rows; }
    // Row r's bit is bit r & 63 of word r >> 6, so row 70 is bit 6 of word 1; the row must exist
    // already, as appendNull adds the words.
    bool isNull(size_t r) const { return !((m_present[r >> 6] >> (r & 63)) & 1u); }
    // Values of rows that are not null.
    qint64 integer(size_t r) const { return m_i[r]; }
    double real(size_t r) const { return m_d[r]; }
    // On little-endian storage the slot's fourth byte is its highest; when it carries kInline the
    // text is the slot's first bytes, its length in the low two bits. Otherwise the slot is an
    // arena offset whose entry starts with a one-byte length under 0x80 or, from 128 bytes, four
    // bytes holding the length big-endian with the top bit set: a 200-byte text is headed 0x80
    // 0x00 0x00 0xC8.
    std::string_view text(size_t r) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(&m_s[r]);
        if (p[3] & kInline)
            return {reinterpret_cast<const char*>(p), size_t(p[3] & 3u)};
        const auto* e = reinterpret_cast<const unsigned char*>(m_arena.data()) + m_s[r];
        if (e[0] < 0x80)
            return {reinterpret_cast<const char*>(e + 1), e[0]};
        return {reinterpret_cast<const char*>(e + 4), (size_t(e[0] & 0x7fu) << 24) | (size_t(e[1]) << 16) | (size_t(e[2]) << 8) | e[3]};
    }

    // Only the bit is cleared; a value left in the vectors stays but is no longer read.
    void setNull(size_t r) { m_present[r >> 6] &= ~(quint64(1) << (r & 63)); }
    void setInteger(size_t r, qint64 v) { put(m_i, r, v); }
    void setReal(size_t r, double v) { put(m_d, r, v); }
    // The slot may point at bytes already stored for the row above: see slotFor.
    void setText(size_t r, const char* p, size_t n) { put(m_s, r, slotFor(r, p, n)); }

    // A new row at the end, null or with its value (the fetch).
    size_t appendNull()
    {
        // A new presence word at rows 0, 64, 128 and so on, every bit of it clear.
        if ((m_rows & 63) == 0)
            m_present.push_back(0);
        return m_rows++;
    }
    void appendInteger(qint64 v) { setInteger(appendNull(), v); }
    void appendReal(double v) { setReal(appendNull(), v); }
    void appendText(const char* p, size_t n) { setText(appendNull(), p, n); }

    // A text copy takes the slot itself, so both rows share one inline value or one arena entry
    // without copying bytes; a null source nulls the target.
    void copy(size_t from, size_t to)
    {
        if (isNull(from))
            return setNull(to);
        if (numeric())
            setInteger(to, m_i[from]);
        else if (type == FieldType::Float)
            setReal(to, m_d[from]);
        else
            put(m_s, to, m_s[from]);
    }
    // Nulls come first and two nulls are equal: a null against a value gives 0 - 1 = -1. Numbers
    // compare by value and text byte by byte, which for UTF-8 is code point order, with a prefix
    // before the longer text.
    int compare(size_t a, size_t b) const
    {
        const bool na = isNull(a), nb = isNull(b);
        if (na || nb)
            return int(!na) - int(!nb);
        if (numeric())
            return m_i[a] < m_i[b] ? -1 : m_i[a] > m_i[b] ? 1 : 0;
        if (type == FieldType::Float)
            return m_d[a] < m_d[b] ? -1 : m_d[a] > m_d[b] ? 1 : 0;
        // The mask keeps the kInline bit only when both slots have it. Example: "ab" is
        // 'a','b',0,0x82 and "abc" is 'a','b','c',0x83, so read big-endian the first is smaller;
        // "a" and "a" followed by a zero byte differ only in the length byte, 0x81 against 0x82.
        if (m_s[a] & m_s[b] & (quint32(kInline) << 24)) {
            // both inline: bytes first, zero-padded, then the length byte, compared as one number
            const quint32 x = qFromBigEndian(m_s[a]), y = qFromBigEndian(m_s[b]);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const std::string_view x = text(a), y = text(b);
        const size_t n = std::min(x.size(), y.size());
        // With an empty side the lengths alone decide.
        const int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
        if (c)
            return c;
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    // Forgets every row and gives the memory back.
    void clear()
    {
        m_rows = 0;
        m_present = {};
        m_i = {};
        m_d = {};
        m_s = {};
        m_arena = {};
    }

private:
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "a slot's last byte tells inline text from an arena offset");
    static constexpr unsigned char kInline = 0x80;

    // Row `r` takes `x`, the vector grown to it (rows after the last value hold none).
    template <class T>
    void put(std::vector<T>& v, size_t r, T x)
    {
        if (r < v.size()) {
            v[r] = x;
        } else {
            // Rows between the old end and r get zero values; their bits stay clear, so the zeros
            // are never read.
            if (r > v.size())
                v.resize(r);
            v.push_back(x);
        }
        mark(r);
    }
    void mark(size_t r) { m_present[r >> 6] |= quint64(1) << (r & 63); }

    // Text of three bytes or fewer goes inline: "ab" becomes the bytes 'a', 'b', 0, 0x82. Longer
    // text is appended to the arena, or shares the row above's entry, and the slot holds the
    // entry's offset.
    quint32 slotFor(size_t r, const char* p, size_t n)
    {
        quint32 slot = 0;
        if (n <= 3) {
            unsigned char b[4] = {0, 0, 0, static_cast<unsigned char>(kInline | n)};
            if (n)
                std::memcpy(b, p, n);
            std::memcpy(&slot, b, 4);
            return slot;
        }
        // the row above often holds the same text: a journal's titles and histories
        if (r > 0 && r - 1 < m_s.size() && !isNull(r - 1)) {
            const std::string_view above = text(r - 1);
            if (above.size() == n && std::memcmp(above.data(), p, n) == 0)
                return m_s[r - 1];
        }
        const size_t off = m_arena.size();
        // Keeping every entry below 0x7fffffff keeps each offset's top bit clear, so text() and
        // compare() never take an offset for inline text.
        if (off + n + 4 > 0x7fffffffu || n > 0x7fffffffu)
            throw DbError(QStringLiteral("O conjunto de dados excede o tamanho de texto que a memória comporta."));
        // Texts up to 127 bytes take a one-byte length; longer ones take four bytes, the first
        // with its top bit set.
        if (n < 0x80) {
            m_arena.push_back(char(n));
        } else {
            const char len[4] = {char(0x80 | (n >> 24)), char(n >> 16), char(n >> 8), char(n)};
            m_arena.insert(m_arena.end(), len, len + 4);
        }
        m_arena.insert(m_arena.end(), p, p + n);
        return quint32(off);
    }

    size_t m_rows = 0;
    std::vector<quint64> m_present; // a bit a row
    std::vector<qint64> m_i;         // Integer, DateTime (Julian ms), Boolean
    std::vector<double> m_d;         // Float
    std::vector<quint32> m_s;        // String, Memo, Blob: inline text or an arena offset
    std::vector<char> m_arena;
};

// -------------------------------------------------------------------- Field

bool Field::isNull() const
{
    // Fields without a column (m_col < 0), the calculated and looked-up ones, get their value from
    // computed; activeRow picks the stored row, and -1, no current row, reads as null.
    const int row = m_ds->activeRow();
    if (row < 0)
        return true;
    if (m_col < 0)
        return m_ds->computed(row, *this).isNull();
    return m_ds->cellIsNull(row, *this);
}

QVariant Field::value() const
{
    const int row = m_ds->activeRow();
    if (row < 0)
        return QVariant();
    return m_col < 0 ? m_ds->computed(row, *this) : m_ds->cell(row, *this);
}

// Float text uses a decimal comma, a DateTime at exactly midnight shows the date alone through
// text::dateToStr, and Boolean gives "True" or "False".
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (m_type) {
    case FieldType::Float: return floatText(v.toDouble());
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? text::dateToStr(dt.date()) : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

// Floats round half away from zero, so 2.5 gives 3. Text is trimmed and read as a whole number;
// anything else, such as "12,5", gives 0.
qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (m_type == FieldType::Float)
        return qRound64(v.toDouble());
    if (m_type == FieldType::String || m_type == FieldType::Memo)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

// Text is read through parseFloat, so "1.234,5" gives 1234.5; unparsable text gives 0 rather than
// failing.
double Field::asFloat() const
{
    const QVariant v = value();
    if (m_type == FieldType::String || m_type == FieldType::Memo) {
        bool ok = false;
        const double d = parseFloat(v.toString(), &ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

// Other types are read as text by parseDateTime; text that fails gives an invalid QDateTime.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (m_type == FieldType::DateTime)
        return v.toDateTime();
    QDateTime dt;
    parseDateTime(v.toString(), dt);
    return dt;
}

// onGetText, when set, decides the text alone. Integers take a display format as doubles through
// formatFloat. For dates the format's mm becomes MM (month) before nn becomes mm (minutes), in
// that order so minutes never turn into months: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm".
QString Field::displayText() const
{
    if (m_spec.onGetText)
        return m_spec.onGetText(*this);
    const QVariant v = value();
    if (v.isNull())
        return QString();
    if ((m_type == FieldType::Float || m_type == FieldType::Integer) && !m_spec.displayFormat.isEmpty())
        return text::formatFloat(m_spec.displayFormat, v.toDouble());
    if (m_type == FieldType::DateTime && !m_spec.displayFormat.isEmpty())
        return v.toDateTime().toString(QString(m_spec.displayFormat).replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm")));
    return asString();
}

// Only Float has an edit format; every other type edits the text asString gives.
QString Field::editText() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    if (m_type == FieldType::Float && !m_spec.editFormat.isEmpty())
        return text::formatFloat(m_spec.editFormat, v.toDouble());
    return asString();
}

// A calculated field takes a value only while onCalcFields runs, and it lands in m_calcValues at
// the field's index, not in storage. A data field needs Edit or Insert state, or a row being
// written by applyRow, so beforeUpdateRecord can change that row. Raising m_version makes cached
// calculations and lookups rebuild; observers hear of the row only while an edit is open.
void Field::setValue(const QVariant& v)
{
    if (m_spec.kind == FieldKind::Calculated) {
        if (!m_ds->m_inCalc)
            throw DbError(QStringLiteral("O campo calculado '%1' só pode ser alterado no cálculo").arg(name()));
        m_ds->m_calcValues[size_t(m_index)] = v;
        return;
    }
    if (m_spec.kind == FieldKind::Lookup)
        throw DbError(QStringLiteral("O campo '%1' não pode ser alterado").arg(name()));
    const int row = m_ds->activeRow();
    const bool editable = m_ds->m_state == DataSetState::Edit || m_ds->m_state == DataSetState::Insert || m_ds->m_applyRow >= 0;
    if (!editable || row < 0)
        throw DbError(QStringLiteral("%1: o conjunto de dados não está em modo de edição ou inserção").arg(m_ds->name));
    m_ds->setCell(row, *this, v);
    ++m_ds->m_version;
    if (m_ds->m_state != DataSetState::Browse)
        m_ds->notifyRow(m_ds->m_cursor);
}

// ------------------------------------------------------------ ClientDataSet

ClientDataSet::ClientDataSet(QString n) : name(std::move(n)) {}
// Observers are told from a copy of the list, cleared first, so one that calls removeObserver from
// dataSetDestroyed does not disturb the loop.
ClientDataSet::~ClientDataSet()
{
    if (connection)
        connection->forgetTransactionListener(this);
    // grids and controls may outlive the dataset (a screen's members die before its widgets)
    const auto observers = m_observers;
    m_observers.clear();
    for (DataSetObserver* o : observers)
        o->dataSetDestroyed();
}

// Names match without case, and declaring a name again replaces its spec; the specs are read at
// the next open.
void ClientDataSet::declareField(const FieldSpec& spec)
{
    for (FieldSpec& s : m_declared)
        if (s.name.compare(spec.name, Qt::CaseInsensitive) == 0) {
            s = spec;
            return;
        }
    m_declared.push_back(spec);
}

// Names match without case; open passes on only the parameters the statement has, so others are
// ignored.
void ClientDataSet::setParam(const QString& n, const QVariant& v)
{
    for (auto& p : m_params)
        if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
            p.second = v;
            return;
        }
    m_params.emplace_back(n, v);
}

// The row fields read, in this order: a row set by a ReadRowScope, the row onCalcFields is working
// on, the row applyRow is writing, the edit buffer while editing, and last the cursor's visible
// row, or -1 when there is none. computed clears the read row before calculating, so the
// calculation target wins inside onCalcFields.
int ClientDataSet::activeRow() const
{
    if (m_readRow >= 0)
        return m_readRow;
    if (m_inCalc)
        return m_calcTarget;
    if (m_applyRow >= 0)
        return m_applyRow;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer;
    return (m_cursor >= 0 && m_cursor < int(m_view.size())) ? m_view[size_t(m_cursor)] : -1;
}

bool ClientDataSet::cellIsNull(int row, const Field& f) const { return m_cols[size_t(f.m_col)]->isNull(size_t(row)); }

// Decodes one stored cell: Boolean is any non-zero integer, DateTime comes from Julian
// milliseconds, Blob gives the raw bytes, and String and Memo decode UTF-8.
QVariant ClientDataSet::cell(int row, const Field& f) const
{
    const Column& c = *m_cols[size_t(f.m_col)];
    const size_t r = size_t(row);
    if (c.isNull(r))
        return QVariant();
    switch (c.type) {
    case FieldType::Integer: return QVariant(qlonglong(c.integer(r)));
    case FieldType::Boolean: return QVariant(c.integer(r) != 0);
    case FieldType::DateTime: return QVariant(fromJulianMs(c.integer(r)));
    case FieldType::Float: return QVariant(c.real(r));
    case FieldType::Blob: {
        const std::string_view b = c.text(r);
        return QVariant(QByteArray(b.data(), qsizetype(b.size())));
    }
    default: {
        const std::string_view t = c.text(r);
        return QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    }
}

// Text is never cut nor mangled on its way to the column: what does not fit
// is refused, naming the field.
void ClientDataSet::checkFits(const Field& f, const QString& text) const
{
    const QString label = f.m_spec.displayLabel.isEmpty() ? f.name() : f.m_spec.displayLabel;
    // The limit counts QString units, not the UTF-8 bytes stored, and only String fields with a
    // positive size have one; without a connection the character-set check is skipped.
    if (f.m_type == FieldType::String && f.m_spec.size > 0 && text.size() > f.m_spec.size)
        throw DbError(QStringLiteral("O campo %1 aceita no máximo %2 caracteres; o texto informado tem %3.")
                          .arg(label)
                          .arg(f.m_spec.size)
                          .arg(text.size()));
    if (!connection)
        return;
    const qsizetype bad = text::firstUnencodable(text, connection->storageCodec);
    if (bad >= 0)
        throw DbError(QStringLiteral("O caractere \"%1\" não pode ser gravado no campo %2: o banco de dados não o representa.")
                          .arg(text::characterAt(text, bad), label));
}

void ClientDataSet::setCell(int row, const Field& f, const QVariant& v)
{
    Column& c = *m_cols[size_t(f.m_col)];
    const size_t r = size_t(row);
    // A null or invalid variant nulls the cell whatever the type.
    if (!v.isValid() || v.isNull()) {
        c.setNull(r);
        return;
    }
    const bool isText = v.typeId() == QMetaType::QString;
    switch (c.type) {
    // Blank text nulls the cell; text that is not a whole number goes through parseFloat and is
    // rounded, so "12,6" stores 13. A double is rounded too, and other variants convert with
    // toLongLong.
    case FieldType::Integer:
    case FieldType::Boolean: {
        qint64 x = 0;
        if (isText) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) {
                c.setNull(r);
                return;
            }
            bool ok = false;
            x = t.toLongLong(&ok);
            if (!ok) {
                const double dd = parseFloat(t, &ok);
                if (!ok)
                    throw DbError(QStringLiteral("'%1' não é um valor inteiro válido para o campo %2").arg(t, f.name()));
                x = qRound64(dd);
            }
        } else {
            x = v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
        }
        c.setInteger(r, x);
        return;
    }
    // Text goes through parseFloat; blank text nulls the cell and unparsable text throws, naming
    // the field.
    case FieldType::Float: {
        double x = 0;
        if (isText) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) {
                c.setNull(r);
                return;
            }
            bool ok = false;
            x = parseFloat(t, &ok);
            if (!ok)
                throw DbError(QStringLiteral("'%1' não é um valor numérico válido para o campo %2").arg(t, f.name()));
        } else {
            x = v.toDouble();
        }
        c.setReal(r, x);
        return;
    }
    // A QDate means midnight; anything else is read as text, where blank text nulls the cell and
    // other failures throw. An invalid QDateTime also nulls it.
    case FieldType::DateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (!parseDateTime(v.toString(), dt)) {
            if (v.toString().trimmed().isEmpty()) {
                c.setNull(r);
                return;
            }
            throw DbError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
        }
        if (!dt.isValid()) {
            c.setNull(r);
            return;
        }
        c.setInteger(r, toJulianMs(dt));
        return;
    }
    case FieldType::Blob: {
        const QByteArray b = v.toByteArray();
        c.setText(r, b.constData(), size_t(b.size()));
        return;
    }
    // String and Memo pass checkFits first, so refused text leaves the cell as it was.
    default: {
        const QString s = v.toString();
        checkFits(f, s);
        const QByteArray b = s.toUtf8();
        c.setText(r, b.constData(), size_t(b.size()));
        return;
    }
    }
}

// A looked-up field reads its key fields on the given row and asks the other dataset's lookup for
// the result field; with no lookup dataset it is null. Calculated fields are cached for one row at
// one m_version: another row or any change reruns onCalcFields for all of them, and with no
// onCalcFields every value is null.
QVariant ClientDataSet::computed(int row, const Field& f)
{
    if (f.kind() == FieldKind::Lookup) {
        if (!f.m_spec.lookupDataSet)
            return QVariant();
        QVariantList keys;
        {
            ReadRowScope read(*this, row);
            for (const QString& k : splitFields(f.m_spec.keyFields))
                keys << fieldByName(k).value();
        }
        return f.m_spec.lookupDataSet->lookup(f.m_spec.lookupKeyFields, keys, f.m_spec.lookupResultField);
    }
    // While onCalcFields fills the target row, a calculated field reads back what it has been
    // given so far.
    if (m_inCalc && row == m_calcTarget)
        return m_calcValues[size_t(f.m_index)];
    if (m_calcRow != row || m_calcVersion != m_version) {
        m_calcValues.assign(m_fields.size(), QVariant());
        if (onCalcFields) {
            // The read row is cleared and the target set for the handler's run, so activeRow
            // yields the target row inside it.
            ReadRowScope read(*this, -1);
            const ScopedValue<int> target(m_calcTarget, row);
            const ScopedValue<bool> inCalc(m_inCalc, true);
            onCalcFields(*this);
        }
        m_calcRow = row;
        m_calcVersion = m_version;
    }
    return m_calcValues[size_t(f.m_index)];
}

// Appends one null cell to every column for a new stored row, Hidden so it stays out of the view,
// with no original copy. The edit buffer, posted inserts and saved originals are all made this
// way.
int ClientDataSet::newRow()
{
    const int r = m_rows++;
    for (auto& c : m_cols)
        c->appendNull();
    m_status.push_back(Hidden);
    m_original.push_back(-1);
    return r;
}

void ClientDataSet::copyRow(int from, int to)
{
    for (auto& c : m_cols)
        c->copy(from, to);
}

Field* ClientDataSet::findField(const QString& n)
{
    const int i = fieldIndex(n);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

// Linear and case-insensitive; -1 when absent.
int ClientDataSet::fieldIndex(const QString& n) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->name().compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field& ClientDataSet::fieldByName(const QString& n)
{
    Field* f = findField(n);
    if (!f)
        throw DbError(QStringLiteral("%1: campo '%2' não encontrado").arg(name, n));
    return *f;
}

void ClientDataSet::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("%1: o conjunto de dados não está aberto").arg(name));
}

// Runs commandText once and keeps its whole result: fields come from the result columns, with
// declared specs merged by name, followed by the declared calculated and looked-up fields, which
// have no storage. Every row is fetched straight into the columns and the edit buffer is added
// after them, so loaded rows are 0 to n-1 and the buffer is n. Unknown index field names are
// dropped here, not refused.
void ClientDataSet::open()
{
    if (isActive())
        return;
    if (!connection)
        throw DbError(QStringLiteral("%1: sem conexão").arg(name));
    if (beforeOpen)
        beforeOpen(*this);
    Statement st(*connection, commandText);
    for (const auto& [n, v] : m_params)
        if (!st.paramIndexes(n).empty())
            st.setValue(n, v);
    st.execute();

    m_fields.clear();
    m_cols.clear();
    auto declared = [&](const QString& n) -> const FieldSpec* {
        for (const FieldSpec& s : m_declared)
            if (s.name.compare(n, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    };
    for (int i = 0; i < st.columnCount(); ++i) {
        const QString cname = st.columnName(i);
        const FieldSpec* d = declared(cname);
        if ((d && d->kind != FieldKind::Data) || fieldIndex(cname) >= 0)
            continue; // a declared calculated or looked-up field takes the name
        auto f = std::make_unique<Field>();
        f->m_ds = this;
        f->m_type = typeOf(st.columnType(i));
        if (d)
            f->m_spec = *d;
        f->m_spec.name = cname;
        f->m_spec.kind = FieldKind::Data;
        // A String's size comes from the result column unless the declared spec gave one.
        if (f->m_type == FieldType::String && f->m_spec.size == 0)
            f->m_spec.size = st.columnSize(i);
        f->m_index = int(m_fields.size());
        // m_stmtCol keeps the result column, which differs from m_col once a column has been
        // skipped.
        f->m_stmtCol = i;
        f->m_col = int(m_cols.size());
        auto c = std::make_unique<Column>();
        c->type = f->m_type;
        m_cols.push_back(std::move(c));
        m_fields.push_back(std::move(f));
    }
    for (const FieldSpec& s : m_declared) {
        if (s.kind == FieldKind::Data)
            continue;
        auto f = std::make_unique<Field>();
        f->m_ds = this;
        f->m_spec = s;
        f->m_type = s.type;
        f->m_index = int(m_fields.size());
        m_fields.push_back(std::move(f));
    }

    // fetch every row straight into the columns
    std::vector<std::pair<int, Column*>> data;
    for (auto& f : m_fields)
        if (f->m_col >= 0)
            data.emplace_back(f->m_stmtCol, m_cols[size_t(f->m_col)].get());
    while (st.fetch()) {
        // The row count rises first; each column then appends exactly one cell, null or value, so
        // all columns keep the same length.
        ++m_rows;
        for (auto& [sc, c] : data) {
            if (st.isNull(sc)) {
                c->appendNull();
                continue;
            }
            switch (c->type) {
            case FieldType::Integer: c->appendInteger(st.asInt64(sc)); break;
            case FieldType::Boolean: c->appendInteger(st.asBool(sc)); break;
            case FieldType::DateTime: c->appendInteger(st.asJulianMsecs(sc)); break;
            case FieldType::Float: c->appendReal(st.asDouble(sc)); break;
            case FieldType::String: {
                int n = 0;
                const char* p = st.textData(sc, n);
                c->appendText(p, size_t(n));
                break;
            }
            default: {
                const QByteArray b = st.asBlob(sc);
                c->appendText(b.constData(), size_t(b.size()));
                break;
            }
            }
        }
    }
    st.close();
    // Every loaded row starts Unmodified with no original copy, and the log starts empty.
    m_status.assign(size_t(m_rows), Unmodified);
    m_original.assign(size_t(m_rows), -1);
    m_changes.clear();
    m_buffer = newRow();
    m_state = DataSetState::Browse;
    m_indexCols.clear();
    for (const QString& n : splitFields(m_indexFields))
        m_indexCols.push_back(fieldIndex(n));
    m_indexCols.erase(std::remove(m_indexCols.begin(), m_indexCols.end(), -1), m_indexCols.end());
    // A filter text set before open can only be parsed now that the fields exist.
    if (m_filtered && !m_filterText.isEmpty())
        setFilter(m_filterText);
    ++m_version;
    rebuildView();
    // The cursor starts on the first visible row, or -1 when nothing is visible.
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (afterOpen)
        afterOpen(*this);
    notifyReset();
}

// Drops rows, fields, log, view and the parsed filter, but keeps the filter text, index field
// names, declared fields and parameters for the next open. forgetSent runs first, so a transaction
// ending later touches no rows.
void ClientDataSet::close()
{
    if (!isActive())
        return;
    forgetSent();
    m_fields.clear();
    m_cols.clear();
    m_status.clear();
    m_original.clear();
    m_changes.clear();
    m_view.clear();
    m_rows = 0;
    m_cursor = -1;
    m_buffer = -1;
    m_editing = -1;
    m_eof = m_bof = true;
    m_state = DataSetState::Inactive;
    m_indexStorage.clear();
    m_filter.reset();
    m_calcRow = -1;
    m_lookupCaches.clear();
    ++m_version;
    notifyReset();
}

// ------------------------------------------------------------- view, index

int ClientDataSet::compareRows(int a, int b) const
{
    // Compares two stored rows by the index fields in order, the first difference deciding.
    // Calculated and looked-up fields go through computed and QVariant::compare, where unordered
    // values count as equal; computed caches a single row, so comparing two rows recalculates on
    // each call.
    if (!m_indexStorage.empty()) { // every index field is stored: compare the columns directly
        for (const Column* c : m_indexStorage)
            if (const int r = c->compare(a, b))
                return r;
        return 0;
    }
    for (int fi : m_indexCols) {
        const Field& f = *m_fields[size_t(fi)];
        int c = 0;
        if (f.m_col >= 0) {
            c = m_cols[size_t(f.m_col)]->compare(a, b);
        } else {
            auto* self = const_cast<ClientDataSet*>(this);
            const QVariant va = self->computed(a, f), vb = self->computed(b, f);
            c = QVariant::compare(va, vb) == QPartialOrdering::Less ? -1 : QVariant::compare(va, vb) == QPartialOrdering::Greater ? 1 : 0;
        }
        if (c)
            return c;
    }
    return 0;
}

bool ClientDataSet::lessThan(int a, int b) const
{
    // Ties go to the lower stored row number, so rows with equal keys keep their load and insert
    // order, and a newly posted row, having the highest number, falls after its equals.
    const int c = compareRows(a, b);
    return c != 0 ? c < 0 : a < b;
}

bool ClientDataSet::rowPasses(int row)
{
    if (!m_filtered || !m_filter)
        return true;
    // The row under test is made the read row, so the filter sees each field's value on it,
    // calculated ones included.
    ReadRowScope read(*this, row);
    return m_filter->matches([&](int fi) { return m_fields[size_t(fi)]->value(); });
}

// Lists the stored rows that are Unmodified, Inserted or Modified and pass the filter, then sorts
// them when there is an index. Hidden rows (the buffer, saved originals, discarded inserts) and
// Deleted rows never show. The cursor stays on keepRow, or on the row it was on, when still
// visible, else goes to the first row.
void ClientDataSet::rebuildView(int keepRow)
{
    if (keepRow < 0 && m_cursor >= 0 && m_cursor < int(m_view.size()))
        keepRow = m_view[size_t(m_cursor)];
    m_view.clear();
    m_view.reserve(size_t(m_rows));
    for (int r = 0; r < m_rows; ++r)
        if ((m_status[size_t(r)] == Unmodified || m_status[size_t(r)] == Inserted || m_status[size_t(r)] == Modified) && rowPasses(r))
            m_view.push_back(r);
    m_indexStorage.clear();
    // The direct column path is kept only when every index field is stored; one calculated field
    // sends every comparison the slower way.
    for (int fi : m_indexCols) {
        const Field& f = *m_fields[size_t(fi)];
        if (f.m_col < 0) {
            m_indexStorage.clear();
            break;
        }
        m_indexStorage.push_back(m_cols[size_t(f.m_col)].get());
    }
    if (!m_indexCols.empty())
        std::sort(m_view.begin(), m_view.end(), [this](int a, int b) { return lessThan(a, b); });
    m_cursor = -1;
    if (keepRow >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepRow);
        if (it != m_view.end())
            m_cursor = int(it - m_view.begin());
    }
    if (m_cursor < 0 && !m_view.empty())
        m_cursor = 0;
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    ++m_version;
}

// The names are kept while closed and applied at open; while open, an open edit is posted first
// and an unknown name throws.
void ClientDataSet::setIndexFieldNames(const QString& fields)
{
    m_indexFields = fields;
    if (!isActive())
        return;
    checkBrowseMode();
    m_indexCols.clear();
    for (const QString& n : splitFields(fields)) {
        const int i = fieldIndex(n);
        if (i < 0)
            throw DbError(QStringLiteral("%1: campo '%2' não encontrado para o índice").arg(name, n));
        m_indexCols.push_back(i);
    }
    rebuildView();
    notifyReset();
}

// While open the text is parsed even with filtering off, ready for setFiltered; blank text leaves
// no filter, so every row passes. Only an active filter rebuilds the view.
void ClientDataSet::setFilter(const QString& t)
{
    m_filterText = t;
    if (!isActive())
        return;
    m_filter.reset();
    if (!t.trimmed().isEmpty())
        m_filter = std::make_unique<FilterExpr>(t, [this](const QString& n) { return fieldIndex(n); });
    if (m_filtered) {
        checkBrowseMode();
        rebuildView();
        notifyReset();
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (!isActive())
        return;
    checkBrowseMode();
    // Turning filtering on parses a text set while closed, as open parses it only when filtering
    // is already on.
    if (on && !m_filter && !m_filterText.trimmed().isEmpty())
        m_filter = std::make_unique<FilterExpr>(m_filterText, [this](const QString& n) { return fieldIndex(n); });
    rebuildView();
    notifyReset();
}

// --------------------------------------------------------------- navigation

void ClientDataSet::moveTo(int c)
{
    // Clamps to the visible rows: -1 goes to the first, a number past the end to the last.
    // afterScroll and the observers hear of it even when the cursor did not move.
    if (m_view.empty()) {
        m_cursor = -1;
        m_eof = m_bof = true;
        return;
    }
    m_cursor = std::clamp(c, 0, int(m_view.size()) - 1);
    m_eof = m_bof = false;
    if (afterScroll)
        afterScroll(*this);
    for (DataSetObserver* o : m_observers)
        o->cursorMoved(m_cursor);
}

void ClientDataSet::first()
{
    requireActive();
    checkBrowseMode();
    // moveTo clears both flags, so BOF is set back afterwards; last does the same for EOF.
    moveTo(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataSet::last()
{
    requireActive();
    checkBrowseMode();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void ClientDataSet::next()
{
    requireActive();
    checkBrowseMode();
    // On the last row only EOF is set, so a loop run until EOF ends after reading that row; prior
    // does the same with BOF.
    if (m_cursor + 1 < int(m_view.size())) {
        moveTo(m_cursor + 1);
    } else {
        m_eof = true;
    }
}

void ClientDataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cursor > 0)
        moveTo(m_cursor - 1);
    else
        m_bof = true;
}

void ClientDataSet::setRecNo(int n)
{
    requireActive();
    checkBrowseMode();
    // Record numbers count from 1 and are clamped, so 0 or less goes to the first row.
    moveTo(n - 1);
}

// ------------------------------------------------------------------ editing

void ClientDataSet::checkBrowseMode()
{
    // Navigation posts an open edit first; when post throws, for example on a required field, the
    // move does not happen.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

// Clears the buffer and opens Insert; m_insertAt -1 puts the posted row at the end unless an index
// places it. onNewRecord can set defaults, as field writes are allowed once the state is Insert.
void ClientDataSet::append()
{
    requireActive();
    checkBrowseMode();
    for (auto& c : m_cols)
        c->setNull(size_t(m_buffer));
    m_insertAt = -1;
    m_state = DataSetState::Insert;
    ++m_version;
    if (onNewRecord)
        onNewRecord(*this);
    if (afterInsert)
        afterInsert(*this);
    notifyReset();
}

void ClientDataSet::insert()
{
    requireActive();
    checkBrowseMode();
    // The position is taken after any open edit is posted and stored after append, which resets it
    // to -1; onNewRecord and afterInsert run before it is stored.
    const int at = m_cursor < 0 ? 0 : m_cursor;
    append();
    m_insertAt = at;
}

void ClientDataSet::edit()
{
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // With nothing visible an edit starts an insert. Otherwise the cursor's row is copied to the
    // buffer, and changes stay there until post or cancel.
    if (m_view.empty())
        return insert();
    m_editing = m_view[size_t(m_cursor)];
    copyRow(m_editing, m_buffer);
    m_state = DataSetState::Edit;
    ++m_version;
}

void ClientDataSet::checkRequired()
{
    // Checks the buffer: each stored required field must be non-null, named by its display label
    // when it has one.
    for (auto& f : m_fields)
        if (f->m_col >= 0 && f->m_spec.required && cellIsNull(m_buffer, *f)) {
            const QString label = f->m_spec.displayLabel.isEmpty() ? f->name() : f->m_spec.displayLabel;
            throw DbError(QStringLiteral("O campo '%1' deve ter um valor").arg(label));
        }
}

void ClientDataSet::post()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // beforePost and checkRequired run before anything changes, so a throw leaves the edit open.
    if (beforePost)
        beforePost(*this);
    checkRequired();
    int row = -1;
    if (m_state == DataSetState::Insert) {
        // An insert becomes a new stored row. With an index, upper_bound finds its sorted place
        // after its equals; otherwise it goes at m_insertAt, clamped to the view, or at the end.
        row = newRow();
        copyRow(m_buffer, row);
        m_status[size_t(row)] = Inserted;
        m_changes.push_back(row);
        int pos;
        if (!m_indexCols.empty())
            pos = int(std::upper_bound(m_view.begin(), m_view.end(), row, [this](int a, int b) { return lessThan(a, b); }) - m_view.begin());
        else
            pos = m_insertAt < 0 ? int(m_view.size()) : std::min(m_insertAt, int(m_view.size()));
        m_view.insert(m_view.begin() + pos, row);
        m_cursor = pos;
    } else {
        row = m_editing;
        // The first change to an Unmodified row saves its values in a hidden row as the original
        // and logs it; later edits of a Modified or Inserted row keep the first original and log
        // entry, so the original stays what was loaded.
        if (m_status[size_t(row)] == Unmodified) {
            const int orig = newRow();
            copyRow(row, orig);
            m_original[size_t(row)] = orig;
            m_status[size_t(row)] = Modified;
            m_changes.push_back(row);
        }
        // Compared before the buffer overwrites the row; only a changed key moves the row in the
        // view, and the filter is not applied again here.
        const bool keyChanged = !m_indexCols.empty() && compareRows(row, m_buffer) != 0;
        copyRow(m_buffer, row);
        if (keyChanged) {
            m_view.erase(m_view.begin() + m_cursor);
            const int pos = int(std::upper_bound(m_view.begin(), m_view.end(), row, [this](int a, int b) { return lessThan(a, b); }) - m_view.begin());
            m_view.insert(m_view.begin() + pos, row);
            m_cursor = pos;
        }
    }
    m_state = DataSetState::Browse;
    m_editing = -1;
    m_eof = m_bof = false;
    ++m_version;
    if (afterPost)
        afterPost(*this);
    notifyReset();
}

void ClientDataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // The buffer is simply left: an insert made no stored row yet, and an edit never touched its
    // row.
    m_state = DataSetState::Browse;
    m_editing = -1;
    ++m_version;
    notifyReset();
}

void ClientDataSet::remove()
{
    requireActive();
    // Removing during an insert only cancels it; during an edit the edit is dropped and the edited
    // row removed.
    if (m_state == DataSetState::Insert)
        return cancel();
    if (m_state == DataSetState::Edit)
        cancel();
    if (m_view.empty())
        throw DbError(QStringLiteral("%1: não há registro para excluir").arg(name));
    if (beforeDelete)
        beforeDelete(*this);
    const int row = m_view[size_t(m_cursor)];
    quint8& st = m_status[size_t(row)];
    // A row inserted and never written just leaves the log. Any other becomes Deleted, logged only
    // if it was Unmodified, since a Modified row is logged already and keeps its original for the
    // WHERE.
    if (st == Inserted) {
        st = Hidden;
        m_changes.erase(std::remove(m_changes.begin(), m_changes.end(), row), m_changes.end());
    } else {
        if (st == Unmodified)
            m_changes.push_back(row);
        st = Deleted;
    }
    m_view.erase(m_view.begin() + m_cursor);
    // The cursor keeps its index, now the next row, or steps back when the last row went.
    if (m_cursor >= int(m_view.size()))
        m_cursor = int(m_view.size()) - 1;
    m_eof = m_bof = m_view.empty();
    ++m_version;
    notifyReset();
}

// --------------------------------------------------------------- change log

int ClientDataSet::changeCount() const
{
    // The log may hold rows no longer pending, so only Inserted, Modified and Deleted count.
    int n = 0;
    for (int r : m_changes) {
        const quint8 s = m_status[size_t(r)];
        n += (s == Inserted || s == Modified || s == Deleted) ? 1 : 0;
    }
    return n;
}

// Undoes every logged change: inserts become Hidden, modified and deleted rows take back their
// original copy when they have one, and all return to Unmodified. The saved originals remain as
// hidden rows.
void ClientDataSet::cancelUpdates()
{
    requireActive();
    if (m_state != DataSetState::Browse)
        cancel();
    for (int r : m_changes) {
        quint8& s = m_status[size_t(r)];
        const int orig = m_original[size_t(r)];
        if (s == Inserted) {
            s = Hidden;
            continue;
        }
        if (orig >= 0) {
            copyRow(orig, r);
            m_original[size_t(r)] = -1;
        }
        s = Unmodified;
    }
    m_changes.clear();
    // rows already written in the open transaction: a rollback now returns
    // them to what the database holds instead of to the log
    for (SentRow& e : m_sent)
        e.revert = true;
    rebuildView();
    notifyReset();
}

// Accepts the log without writing: Deleted and Hidden rows stay out of sight, every other becomes
// Unmodified, and originals are dropped.
void ClientDataSet::mergeChangeLog()
{
    for (int r : m_changes) {
        quint8& s = m_status[size_t(r)];
        s = s == Deleted ? Hidden : (s == Hidden ? Hidden : Unmodified);
        m_original[size_t(r)] = -1;
    }
    m_changes.clear();
}

// Empties memory only, logging no deletes; the columns give their memory back and the buffer is
// made again as row 0.
void ClientDataSet::emptyDataSet()
{
    requireActive();
    if (m_state != DataSetState::Browse)
        cancel();
    forgetSent();
    for (auto& c : m_cols)
        c->clear();
    m_status.clear();
    m_original.clear();
    m_changes.clear();
    m_view.clear();
    m_rows = 0;
    m_buffer = newRow();
    m_cursor = -1;
    m_eof = m_bof = true;
    m_calcRow = -1;
    ++m_version;
    notifyReset();
}

// Stored fields flagged inUpdate, in field order, which is also the INSERT's column order.
std::vector<Field*> ClientDataSet::writableFields() const
{
    std::vector<Field*> writable;
    for (const auto& f : m_fields)
        if (f->m_col >= 0 && f->m_spec.inUpdate)
            writable.push_back(f.get());
    return writable;
}

// Straight from the column storage: no variant or string copy per cell.
void ClientDataSet::bindCell(Statement& st, int param, int row, const Field& f)
{
    const Column& c = *m_cols[size_t(f.m_col)];
    const size_t r = size_t(row);
    if (c.isNull(r))
        return st.setNull(param);
    switch (c.type) {
    case FieldType::Integer: return st.setInt(param, c.integer(r));
    // Booleans go as 1 or 0; Blob bytes pass through a variant, the other types straight from the
    // column.
    case FieldType::Boolean: return st.setInt(param, c.integer(r) != 0 ? 1 : 0);
    case FieldType::DateTime: return st.setJulianMsecs(param, c.integer(r));
    case FieldType::Float: return st.setDouble(param, c.real(r));
    case FieldType::Blob: return st.setValue(param, cell(row, f));
    default: {
        const std::string_view t = c.text(r);
        return st.setUtf8(param, t.data(), int(t.size()));
    }
    }
}

// Writes one logged row with m_applyRow set, so beforeUpdateRecord reads and changes that row
// through its fields. Returns an empty string on success or the error text; a lost connection or
// I/O error is rethrown, as no later row could be written either.
QString ClientDataSet::applyRow(int row, UpdateKind kind)
{
    const ScopedValue<int> applying(m_applyRow, row);
    try {
        if (beforeUpdateRecord)
            beforeUpdateRecord(*this, kind);
        std::vector<Field*> keys;
        for (auto& f : m_fields)
            if (f->m_col >= 0 && f->m_spec.inKey)
                keys.push_back(f.get());

        // The INSERT is built once per applyUpdates call from the writable fields; with
        // refreshKeysOnInsert it returns the key fields, whose values are stored back into the
        // row.
        if (kind == UpdateKind::Insert) {
            // the columns are the same for every row of the call
            if (!m_insert) {
                m_insertFields = writableFields();
                QStringList cols, marks, ret;
                for (Field* f : m_insertFields) {
                    cols << f->name();
                    marks << QStringLiteral("?");
                }
                if (refreshKeysOnInsert)
                    for (Field* f : keys)
                        ret << f->name();
                QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tableName, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
                if (!ret.isEmpty())
                    sql += QStringLiteral(" RETURNING ") + ret.join(QLatin1Char(','));
                m_insert = &cachedStatement(sql);
                m_insertReturning = ret;
            }
            Statement& st = *m_insert;
            for (int i = 0; i < int(m_insertFields.size()); ++i)
                bindCell(st, i, row, *m_insertFields[size_t(i)]);
            st.execute();
            for (int i = 0; i < int(m_insertReturning.size()); ++i)
                setCell(row, *keys[size_t(i)], st.value(st.columnIndex(keys[size_t(i)]->name())));
            return {};
        }

        // The WHERE uses the inWhere fields except Memo and Blob; WhereKeyOnly narrows it to the
        // key fields when there are any.
        const std::vector<Field*> writable = writableFields();
        std::vector<Field*> where;
        for (auto& f : m_fields)
            if (f->m_col >= 0 && f->m_spec.inWhere && f->m_type != FieldType::Memo && f->m_type != FieldType::Blob)
                where.push_back(f.get());
        if (updateMode == UpdateMode::WhereKeyOnly && !keys.empty())
            where = keys;
        // Conditions use the values from before the edit: the saved original, or the row itself
        // for a delete of a row never modified.
        const int origRow = m_original[size_t(row)] >= 0 ? m_original[size_t(row)] : row;

        QStringList conds;
        QVariantList condValues;
        for (Field* f : where) {
            const QVariant v = cell(origRow, *f);
            // A null gives IS NULL with no parameter, so rows differing in nulls make different
            // statement texts, each cached on its own.
            if (v.isNull()) {
                conds << f->name() + QStringLiteral(" IS NULL");
            } else {
                conds << f->name() + QStringLiteral(" = ?");
                condValues << v;
            }
        }
        QString sql;
        QVariantList values;
        if (kind == UpdateKind::Modify) {
            QStringList sets;
            // Only fields that differ from the original are set; when none differ no statement
            // runs and the row counts as written. Example: only A changed, key K: UPDATE T SET A =
            // ? WHERE K = ?, bound with the new A and then the original K.
            for (Field* f : writable) {
                const QVariant now = cell(row, *f), before = cell(origRow, *f);
                if (now.isNull() == before.isNull() && (now.isNull() || now == before))
                    continue;
                sets << f->name() + QStringLiteral(" = ?");
                values << now;
            }
            if (sets.isEmpty())
                return {};
            sql = QStringLiteral("UPDATE %1 SET %2").arg(tableName, sets.join(QStringLiteral(", ")));
        } else {
            sql = QStringLiteral("DELETE FROM %1").arg(tableName);
        }
        if (!conds.isEmpty())
            sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        values += condValues;
        Statement& st = cachedStatement(sql);
        for (int i = 0; i < int(values.size()); ++i)
            st.setValue(i, values[i]);
        st.execute();
        // No row touched means the WHERE found nothing: the row was removed or changed since it
        // was read.
        if (st.rowsAffected() == 0)
            return QStringLiteral("Registro não encontrado ou alterado por outro usuário");
        return {};
    } catch (const DbError& e) {
        if (e.connectionLost() || e.ioError())
            throw; // no row of the batch can be written now
        return e.text();
    }
}

Statement& ClientDataSet::cachedStatement(const QString& sql)
{
    // Statements are prepared once per SQL text; applyUpdates drops them all when it returns.
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<Statement>(*connection, sql)).first;
    return *it->second;
}

namespace {

// What a parameter of `f` takes in an input message, at most: text as
// UTF-8 (four bytes a character) with its length, the rest eight bytes;
// each with its null flag.
int messageBytes(const Field& f)
{
    // Example: a String of size 10 takes 42 bytes, rounded up to 48, plus 8, so 56; any other type
    // takes 8 + 8 = 16.
    const int data = f.type() == FieldType::String ? f.size() * 4 + 2 : 8;
    return ((data + 7) & ~7) + 8;
}

} // namespace

// Rows per EXECUTE BLOCK: the engine spends its time per statement run, so
// a batch of inserts goes many rows to a run, within the limits of one
// statement (its text, its input message and parameter count).
int ClientDataSet::rowsPerBlock(const std::vector<Field*>& writable) const
{
    constexpr int kMessage = 30000, kText = 60000, kParams = 1000, kMaxRows = 64;
    if (writable.empty() || beforeUpdateRecord)
        return 0; // a hook that edits each row before it goes keeps the row-by-row path
    if (refreshKeysOnInsert)
        for (const auto& f : m_fields)
            if (f->m_col >= 0 && f->m_spec.inKey)
                return 0; // keys read back one row at a time
    int bytes = 0, text = 0;
    for (const Field* f : writable) {
        // Any Blob, or a field whose size is negative, keeps the row-by-row path.
        if (f->type() == FieldType::Blob || f->size() < 0)
            return 0;
        bytes += messageBytes(*f);
        // "A12 TYPE OF COLUMN T.C = ?, " in the header, "C," and ":A12," in the insert
        text += 2 * f->name().size() + tableName.size() + 40;
    }
    text += 2 * tableName.size() + 40;
    // The tightest limit wins. Example: five 16-byte fields, a 10-letter table and 6-letter field
    // names give 30000 / 80 = 375 rows by message, 60000 / 370 = 162 by text and 1000 / 5 = 200 by
    // parameters, so kMaxRows sets 64.
    return std::min({kMaxRows, kMessage / bytes, kText / text, kParams / int(writable.size())});
}

// Writes `m_blockRows` inserted rows in one statement; false when the
// database refused it, which leaves none of them written (a statement is
// undone whole).
bool ClientDataSet::insertBlock(const int* rows)
{
    const int n = int(m_insertFields.size());
    // Built once per call for m_blockRows rows: parameter A(r*n+i) carries row r's field i, typed
    // from the table's column, so with three fields row 2's second field is A7.
    if (!m_block) {
        QStringList params, cols, inserts;
        for (const Field* f : m_insertFields)
            cols << f->name();
        const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(tableName, cols.join(QLatin1Char(',')));
        for (int r = 0; r < m_blockRows; ++r) {
            QStringList values;
            for (int i = 0; i < n; ++i) {
                const QString p = QStringLiteral("A%1").arg(r * n + i);
                params << QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(p, tableName, m_insertFields[size_t(i)]->name());
                values << QStringLiteral(":\"%1\"").arg(p); // quoted: the named-parameter rewrite leaves it alone
            }
            inserts << head + values.join(QLatin1Char(',')) + QStringLiteral(");");
        }
        try {
            m_block = &cachedStatement(QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2\nEND").arg(params.join(QStringLiteral(", ")), inserts.join(QLatin1Char('\n'))));
        } catch (const DbError& e) {
            if (e.connectionLost() || e.ioError())
                throw;
            m_blockRows = 0; // the table refuses the block's form: row by row for this call
            return false;
        }
    }
    // Row states are gathered first and remembered only after the run succeeds, so a refused block
    // leaves every row as it was for the one-by-one retry.
    std::vector<SentRow> sent;
    sent.reserve(size_t(m_blockRows));
    for (int r = 0; r < m_blockRows; ++r) {
        const int row = rows[r];
        sent.push_back(SentRow{row, m_status[size_t(row)], m_original[size_t(row)], {}}); // no keys: nothing is read back
        for (int i = 0; i < n; ++i)
            bindCell(*m_block, r * n + i, row, *m_insertFields[size_t(i)]);
    }
    try {
        m_block->execute();
    } catch (const DbError& e) {
        if (e.connectionLost() || e.ioError())
            throw;
        return false;
    }
    for (SentRow& e : sent)
        rememberSent(std::move(e));
    return true;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    // Posts an open edit, then writes the log in one transaction and returns the number of rows
    // refused; an empty log returns 0 without a transaction.
    requireActive();
    checkBrowseMode();
    if (tableName.isEmpty())
        throw DbError(QStringLiteral("%1: tabela de atualização não informada").arg(name));
    if (m_changes.empty())
        return 0;
    // However the call ends, an exception included, the prepared statements and block settings are
    // dropped, so the next call builds them again.
    struct DropStatements {
        ClientDataSet& ds;
        ~DropStatements()
        {
            ds.m_insert = nullptr;
            ds.m_insertReturning.clear();
            ds.m_insertFields.clear();
            ds.m_block = nullptr;
            ds.m_blockRows = 0;
            ds.m_statements.clear();
        }
    } dropStatements{*this};
    Transaction tr(*connection);
    // transactionEnded hears how the transaction ends, so a rollback can put written rows back in
    // the log.
    connection->onTransactionEnd(this, [this](bool committed) { transactionEnded(committed); });
    int errors = 0;
    // one row as the log holds it; false: the batch stops here
    auto applyOne = [&](int row) {
        const quint8 s = m_status[size_t(row)];
        if (s != Inserted && s != Modified && s != Deleted)
            return true;
        const UpdateKind kind = s == Inserted ? UpdateKind::Insert : s == Modified ? UpdateKind::Modify : UpdateKind::Delete;
        // The row's state before writing, kept until the transaction ends.
        SentRow before{row, s, m_original[size_t(row)], {}};
        if (kind == UpdateKind::Insert && refreshKeysOnInsert) // keys read back are undone by a rollback
            for (auto& f : m_fields)
                if (f->m_col >= 0 && f->m_spec.inKey)
                    before.keys.emplace_back(f->m_index, cell(row, *f));
        const QString err = applyRow(row, kind);
        if (err.isEmpty()) {
            rememberSent(std::move(before));
            return true;
        }
        ++errors;
        // Without a handler a refused row is skipped. The batch stops on Abort or once errors pass
        // maxErrors: a negative maxErrors never stops it, 0 stops at the first error. A refused
        // row keeps its status and stays in the log.
        ReconcileAction action = ReconcileAction::Skip;
        if (onReconcileError) {
            ReadRowScope read(*this, row);
            action = onReconcileError(*this, err, kind);
        }
        return !(action == ReconcileAction::Abort || (maxErrors >= 0 && errors > maxErrors));
    };
    // The loop walks a copy of the log.
    const std::vector<int> pending = m_changes;
    m_insertFields = writableFields();
    m_blockRows = rowsPerBlock(m_insertFields);
    // A block is used only when the next m_blockRows log entries are all inserts; anything else
    // goes one row at a time.
    auto fullBlockAt = [&](size_t k) {
        if (m_blockRows < 2 || k + size_t(m_blockRows) > pending.size())
            return false;
        for (size_t j = k; j < k + size_t(m_blockRows); ++j)
            if (m_status[size_t(pending[j])] != Inserted)
                return false;
        return true;
    };
    bool goOn = true;
    for (size_t k = 0; goOn && k < pending.size();) {
        size_t take = 1;
        if (fullBlockAt(k)) {
            take = size_t(m_blockRows);
            if (insertBlock(&pending[k])) {
                k += take;
                continue;
            }
            // a row of the block was refused: each row again, to tell which
        }
        for (size_t j = k; goOn && j < k + take; ++j)
            goOn = applyOne(pending[j]);
        k += take;
    }
    // Written rows are Unmodified or Hidden now and leave the log; refused and unreached rows
    // stay.
    std::erase_if(m_changes, [this](int r) {
        const quint8 s = m_status[size_t(r)];
        return s != Inserted && s != Modified && s != Deleted;
    });
    tr.commit();
    ++m_version;
    notifyReset();
    return errors;
}

// A written row leaves the log at once, its state before kept until the
// transaction ends.
void ClientDataSet::rememberSent(SentRow before)
{
    const int row = before.row;
    // The marks grow to the row count as needed, one byte a row.
    if (m_sentMark.size() < size_t(m_rows))
        m_sentMark.resize(size_t(m_rows), 0);
    if (!m_sentMark[size_t(row)]) { // written twice in one transaction: the first state is the database's
        m_sentMark[size_t(row)] = 1;
        m_sent.push_back(std::move(before));
    }
    quint8& s = m_status[size_t(row)];
    // A written delete leaves the row Hidden; a written insert or change becomes Unmodified and
    // needs its original no longer.
    s = s == Deleted ? Hidden : Unmodified;
    m_original[size_t(row)] = -1;
}

void ClientDataSet::forgetSent()
{
    // Stops listening and forgets written rows' states, for when the rows themselves are being
    // dropped.
    if (connection)
        connection->forgetTransactionListener(this);
    m_sent.clear();
    m_sentMark.clear();
}

void ClientDataSet::transactionEnded(bool committed)
{
    // After a commit the kept states are just forgotten. After a rollback rows flagged by
    // cancelUpdates return to what the database holds, inserts as Hidden and others from their
    // original; the rest rejoin the log as before writing, with the keys they had before any
    // RETURNING, and as Deleted or Hidden when removed locally since.
    std::vector<SentRow> sent = std::move(m_sent);
    m_sent.clear();
    m_sentMark.clear();
    // A closed dataset has no rows to put back.
    if (committed || sent.empty() || !isActive())
        return;
    std::vector<int> back; // rows pending again, in the order they were written
    for (SentRow& e : sent) {
        quint8& s = m_status[size_t(e.row)];
        const bool goneNow = s == Hidden || s == Deleted;
        if (e.revert) {
            if (e.status == Inserted) {
                s = Hidden;
            } else {
                if (e.original >= 0)
                    copyRow(e.original, e.row);
                s = Unmodified;
            }
            m_original[size_t(e.row)] = -1;
            continue;
        }
        if (e.status == Inserted) {
            m_original[size_t(e.row)] = -1;
            if (goneNow) {
                s = Hidden;
                continue;
            }
            s = Inserted;
            for (const auto& [fi, v] : e.keys)
                setCell(e.row, *m_fields[size_t(fi)], v);
        } else {
            s = goneNow ? Deleted : Modified;
            m_original[size_t(e.row)] = e.original;
        }
        back.push_back(e.row);
    }
    std::vector<quint8> isBack(size_t(m_rows), 0);
    for (int r : back)
        isBack[size_t(r)] = 1;
    // The log becomes the written rows in write order, then the remaining entries not among them,
    // without Hidden ones. Example: A and B written, then C changed and B edited again, log [C,
    // B]: the rollback gives [A, B, C], with B's original the one from before the write.
    std::erase_if(m_changes, [&](int r) { return m_status[size_t(r)] == Hidden || isBack[size_t(r)]; });
    back.insert(back.end(), m_changes.begin(), m_changes.end());
    m_changes = std::move(back);
    ++m_version;
    rebuildView();
    notifyReset();
}

// ----------------------------------------------------------- locate, lookup

bool ClientDataSet::locate(const QString& keyFields, const QVariantList& values, LocateOptions opt)
{
    // Walks the visible rows in view order and moves to the first whose key fields all match,
    // returning false with the cursor unmoved when none does; the number of values must equal the
    // number of fields.
    requireActive();
    checkBrowseMode();
    std::vector<Field*> fs;
    for (const QString& n : splitFields(keyFields))
        fs.push_back(&fieldByName(n));
    if (fs.size() != size_t(values.size()))
        throw DbError(QStringLiteral("%1: número de valores diferente do de campos em locate").arg(name));
    const Qt::CaseSensitivity cs = opt.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < int(m_view.size()); ++i) {
        const int row = m_view[size_t(i)];
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k) {
            const Field& f = *fs[k];
            const QVariant v = f.m_col >= 0 ? cell(row, f) : computed(row, f);
            const QVariant& want = values[int(k)];
            // A null cell matches a null or empty wanted value; a non-null cell never matches
            // null.
            if (v.isNull() || want.isNull()) {
                all = v.isNull() && (want.isNull() || want.toString().isEmpty());
                continue;
            }
            // Integer and Float compare as doubles, text read by parseFloat: "12,50" finds 12.5,
            // and unparsable text finds nothing.
            if (f.m_type == FieldType::Integer || f.m_type == FieldType::Float) {
                bool ok = false;
                const double w = want.typeId() == QMetaType::QString ? parseFloat(want.toString(), &ok) : (ok = true, want.toDouble());
                all = ok && v.toDouble() == w;
            } else if (f.m_type == FieldType::DateTime) {
                // Date text that fails to parse leaves the variant's own conversion as the wanted
                // value.
                QDateTime w = want.toDateTime();
                if (want.typeId() == QMetaType::QString)
                    parseDateTime(want.toString(), w);
                all = v.toDateTime() == w;
            } else {
                // Everything else compares as text, as a prefix with partialKey, and with or
                // without case.
                const QString s = v.toString(), w = want.toString();
                all = opt.partialKey ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
            }
        }
        if (all) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

QVariant ClientDataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultField)
{
    // Returns the result field of the first visible row whose key fields match values, or null.
    // Each key field list keeps a hash from key text to stored row, rebuilt whenever m_version has
    // moved on.
    if (!isActive())
        return QVariant();
    // Caches go by the list text upper-cased: "a;b" shares one with "A;B" but not with "A; B".
    const QString cacheKey = keyFields.toUpper();
    LookupCache& cache = m_lookupCaches[cacheKey];
    std::vector<Field*> fs;
    for (const QString& n : splitFields(keyFields))
        fs.push_back(&fieldByName(n));
    // A key is each value's trimmed text followed by 0x1f, so the integer 5 and the text " 5 "
    // make the same key, and null matches empty text.
    auto keyOf = [](const QVariantList& vs) {
        QString k;
        for (const QVariant& v : vs) {
            k += v.isNull() ? QString() : v.toString().trimmed();
            k += QChar(0x1f);
        }
        return k;
    };
    if (cache.version != m_version) {
        // walked backwards so that the first row of a key is the one kept
        cache.rows.clear();
        cache.rows.reserve(qsizetype(m_view.size()));
        for (auto it = m_view.rbegin(); it != m_view.rend(); ++it) {
            QVariantList vs;
            for (Field* f : fs)
                vs << (f->m_col >= 0 ? cell(*it, *f) : computed(*it, *f));
            cache.rows.insert(keyOf(vs), *it);
        }
        cache.version = m_version;
    }
    const auto it = cache.rows.constFind(keyOf(values));
    if (it == cache.rows.constEnd())
        return QVariant();
    const Field& rf = fieldByName(resultField);
    return rf.m_col >= 0 ? cell(it.value(), rf) : computed(it.value(), rf);
}

// The stored row behind a visible row; the edit buffer for the row being edited.
int ClientDataSet::storedRowAt(int recIndex) const
{
    return (m_state != DataSetState::Browse && recIndex == m_cursor) ? m_buffer : m_view[size_t(recIndex)];
}

QVariant ClientDataSet::valueAt(int recIndex, int fi)
{
    ReadRowScope read(*this, storedRowAt(recIndex));
    return m_fields[size_t(fi)]->value();
}

void ClientDataSet::setValueAt(int recIndex, int fi, const QVariant& v)
{
    // Writes straight into the stored row with no state check, no change log entry and no observer
    // notice; only m_version moves.
    setCell(storedRowAt(recIndex), *m_fields[size_t(fi)], v);
    ++m_version;
}

QString ClientDataSet::displayTextAt(int recIndex, int fi)
{
    ReadRowScope read(*this, storedRowAt(recIndex));
    return m_fields[size_t(fi)]->displayText();
}

// ---------------------------------------------------------------- observers

void ClientDataSet::addObserver(DataSetObserver* o) { m_observers.push_back(o); }

void ClientDataSet::removeObserver(DataSetObserver* o)
{
    // Removes every registration of o, so one added twice goes at once.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

void ClientDataSet::notifyReset()
{
    for (DataSetObserver* o : m_observers)
        o->dataSetReset();
}

void ClientDataSet::notifyRow(int cursor)
{
    // A cursor of -1 has no row to announce.
    if (cursor < 0)
        return;
    for (DataSetObserver* o : m_observers)
        o->rowChanged(cursor);
}

} // namespace db
