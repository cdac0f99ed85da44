#pragma once
// Shared by the access layer's sources only: the Firebird status vector as an
// exception, date/time conversions and blob transfer. Includes ibase.h.

#include "Connection.h"

#include <ibase.h>

#include <type_traits>

static_assert(std::is_same_v<isc_db_handle, unsigned int>, "handle type");

namespace db::fb {

QString statusText(const ISC_STATUS* status);
// The status vector as an error; a lost attachment gets a Portuguese text
// naming the cause, followed by the server's.
DbError error(const ISC_STATUS* status);
[[noreturn]] void raise(const ISC_STATUS* status);

// Day 0 of ISC_DATE is 17 Nov 1858.
constexpr qint64 kIscDateOffset = 2400001;

inline ISC_DATE toIscDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kIscDateOffset); }
inline QDate fromIscDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kIscDateOffset); }
inline ISC_TIME toIscTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
inline QTime fromIscTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// Writes `bytes` as a new blob in transaction `tr`; returns its id.
ISC_QUAD writeBlob(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& bytes);
// Reads a whole blob; throws with the server's text when a read fails, so a
// partial text is never taken for the whole.
QByteArray readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id);

} // namespace db::fb
