/*
 * Copies whole blobs between memory and the database, segment by segment, within the caller's
 * transaction. A BlobHandle owns the open blob, so leaving early by an exception cancels it, while
 * the normal path ends in Close.
 */
#include "Blob.h"

#include "FbClient.h"
#include "IBDatabase.h"
#include "IBError.h"

namespace {

class BlobHandle {
public:
    ~BlobHandle() {
        if (h) {
            ISC_STATUS_ARRAY st;
            Fb().isc_cancel_blob(st, &h);
        }
    }
    void Close() {
        ISC_STATUS_ARRAY st;
        Fb().isc_close_blob(st, &h);
        CheckStatus(st);
        // With the handle at zero the destructor has nothing to cancel.
        h = 0;
    }
    isc_blob_handle h = 0;
};

}  // namespace

AnsiString ReadBlob(TIBDatabase& db, TIBTransaction& tr, const ISC_QUAD& id) {
    ISC_STATUS_ARRAY st;
    BlobHandle blob;
    ISC_QUAD quad = id;
    Fb().isc_open_blob2(st, db.Handle(), tr.Handle(), &blob.h, &quad, 0, nullptr);
    CheckStatus(st);
    AnsiString out;
    char buf[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = Fb().isc_get_segment(st, &blob.h, &got, sizeof buf, buf);
        if (r == isc_segstr_eof) break;
        // isc_segment means that the buffer held only part of a segment: the part is kept and the
        // next call brings more.
        if (r != 0 && r != isc_segment) CheckStatus(st);
        out.append(buf, got);
    }
    blob.Close();
    return out;
}

ISC_QUAD WriteBlob(TIBDatabase& db, TIBTransaction& tr, std::string_view bytes) {
    ISC_STATUS_ARRAY st;
    BlobHandle blob;
    ISC_QUAD id{};
    Fb().isc_create_blob2(st, db.Handle(), tr.Handle(), &blob.h, &id, 0, nullptr);
    CheckStatus(st);
    // 70000 bytes go out as 32768, 32768 and 4464; empty input writes no segment and still yields
    // a new blob.
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t n = std::min<size_t>(bytes.size() - pos, 32768);
        Fb().isc_put_segment(st, &blob.h, static_cast<unsigned short>(n), bytes.data() + pos);
        CheckStatus(st);
        pos += n;
    }
    blob.Close();
    return id;
}
