// Text blobs: read whole, written as a new blob in a transaction.
#pragma once

#include "AnsiString.h"

#include <ibase.h>

class TIBDatabase;
class TIBTransaction;

AnsiString ReadBlob(TIBDatabase& db, TIBTransaction& tr, const ISC_QUAD& id);
ISC_QUAD WriteBlob(TIBDatabase& db, TIBTransaction& tr, std::string_view bytes);
