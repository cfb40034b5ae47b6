/*
 * Moves blob bytes between memory and the server in pieces of at most 32768 bytes, within the
 * caller's connection and transaction. Both functions open a handle, loop over segments and close
 * it; a failure on the way raises and the handle's destructor cancels the blob.
 */
#include "Blob.h"

#include "FbClient.h"
#include "db/IBDatabase.h"
#include "Status.h"

#include <algorithm>

namespace ombrix::db::detail {

namespace {

class BlobHandle {
public:
    BlobHandle() = default;
    ~BlobHandle() {
        if (h) {
            Status st;
            Fb().isc_cancel_blob(st, &h);
        }
    }
    BlobHandle(const BlobHandle&) = delete;
    BlobHandle& operator=(const BlobHandle&) = delete;
    // The handle is zeroed only after a successful close, which keeps the destructor from
    // cancelling a finished blob.
    void Close() {
        Status st;
        Fb().isc_close_blob(st, &h);
        st.Check();
        h = 0;
    }
    isc_blob_handle h = 0;
};

}  // namespace

AnsiString ReadBlob(TIBDatabase& db, TIBTransaction& tr, const ISC_QUAD& id, size_t limit) {
    Status st;
    BlobHandle blob;
    ISC_QUAD quad = id;
    Fb().isc_open_blob2(st, db.Handle(), tr.Handle(), &blob.h, &quad, 0, nullptr);
    st.Check();
    AnsiString out;
    char buf[32768];
    while (out.size() < limit) {
        unsigned short got = 0;
        // With a limit of 40000, the first call asks for 32768 bytes and, if it gets them, the
        // next for 7232.
        const auto want = static_cast<unsigned short>(std::min(sizeof buf, limit - out.size()));
        const ISC_STATUS r = Fb().isc_get_segment(st, &blob.h, &got, want, buf);
        if (r == isc_segstr_eof) break;
        // isc_segment only says that the segment is longer than the buffer; the next call
        // continues it.
        if (r != 0 && r != isc_segment) st.Check();
        out.append(buf, got);
    }
    blob.Close();
    return out;
}

ISC_QUAD WriteBlob(TIBDatabase& db, TIBTransaction& tr, std::string_view bytes) {
    Status st;
    BlobHandle blob;
    ISC_QUAD id{};
    Fb().isc_create_blob2(st, db.Handle(), tr.Handle(), &blob.h, &id, 0, nullptr);
    st.Check();
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t n = std::min<size_t>(bytes.size() - pos, 32768);
        Fb().isc_put_segment(st, &blob.h, static_cast<unsigned short>(n), bytes.data() + pos);
        st.Check();
        pos += n;
    }
    blob.Close();
    return id;
}

}  // namespace ombrix::db::detail
