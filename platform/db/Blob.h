// Blobs: read whole or their beginning, written as a new blob in a transaction.
#pragma once

#include "AnsiString.h"

#include <ibase.h>

class TIBDatabase;
class TIBTransaction;

#include <string>

// The blob's bytes, at most `limit` of them.
AnsiString ReadBlob(TIBDatabase& db, TIBTransaction& tr, const ISC_QUAD& id, size_t limit = std::string::npos);
ISC_QUAD WriteBlob(TIBDatabase& db, TIBTransaction& tr, std::string_view bytes);
