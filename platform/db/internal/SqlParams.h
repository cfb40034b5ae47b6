// Named parameters in statement text: ":name" outside quotes and comments.
#pragma once

#include "rtl/AnsiString.h"

#include <vector>

namespace ombrix::db::detail {

struct PreparedText {
    AnsiString text;                 // as sent: each parameter replaced by "?"
    std::vector<AnsiString> names;   // one per parameter, in order of appearance
    int commentParams = 0;           // ":name" seen inside comments (counted, not replaced)
};

// Throws EIBClientError "SQL Parse Error:" ... for a colon or "?" without a
// name, an unclosed quote or an unclosed comment.
PreparedText PreprocessParams(std::string_view sql);

}  // namespace ombrix::db::detail
