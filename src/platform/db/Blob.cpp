/*
 * Moves a Firebird blob's bytes to and from a QByteArray through the isc_* client API. writeBlob
 * creates a blob in the given transaction, puts the bytes in segments and returns the new blob id;
 * readBlob opens a blob by id and gathers its segments. A failing call raises its status, and a
 * failure mid-transfer cancels the open blob first.
 */
#include "FbClient.h"

namespace db::fb {

ISC_QUAD writeBlob(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& bytes)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD id;
    if (isc_create_blob2(st, db, tr, &blob, &id, 0, nullptr))
        raise(st);
    int pos = 0;
    while (pos < bytes.size()) {
        // A segment's length travels as an unsigned short, so chunks stay at 32000 bytes: 70000
        // bytes go as 32000, 32000 and 6000, and an empty array closes an empty blob.
        const int chunk = std::min(32000, int(bytes.size()) - pos);
        if (isc_put_segment(st, &blob, (unsigned short)chunk, bytes.constData() + pos)) {
            // A separate status array keeps the cancel's own result from overwriting the error
            // that is raised.
            ISC_STATUS_ARRAY st2;
            isc_cancel_blob(st2, &blob);
            raise(st);
        }
        pos += chunk;
    }
    if (isc_close_blob(st, &blob))
        raise(st);
    return id;
}

QByteArray readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    if (isc_open_blob2(st, db, tr, &blob, &id, 0, nullptr))
        raise(st);
    QByteArray out;
    char buf[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof buf, buf);
        if (rc == isc_segstr_eof)
            break;
        // isc_segment means only part of a segment fit the buffer and the rest comes on the next
        // call, so it is data, not an error.
        if (rc && rc != isc_segment) {
            ISC_STATUS_ARRAY st2;
            isc_cancel_blob(st2, &blob);
            raise(st);
        }
        out.append(buf, got);
    }
    if (isc_close_blob(st, &blob))
        raise(st);
    return out;
}

} // namespace db::fb
