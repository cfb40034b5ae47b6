// Blobs: read whole or their beginning, written as a new blob in a transaction.
#pragma once

#include "rtl/AnsiString.h"

#include <ibase.h>

#include <string>

class TIBDatabase;
class TIBTransaction;

namespace ombrix::db::detail {

// The blob's bytes, at most `limit` of them.
AnsiString ReadBlob(TIBDatabase& db, TIBTransaction& tr, const ISC_QUAD& id, size_t limit = std::string::npos);
ISC_QUAD WriteBlob(TIBDatabase& db, TIBTransaction& tr, std::string_view bytes);

}  // namespace ombrix::db::detail
