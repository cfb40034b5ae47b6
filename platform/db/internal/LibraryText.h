// Text that passes to and from the client library, which reads and writes it
// in the character set of the process's locale (LC_CTYPE); the program's text
// is Windows-1251.
#pragma once

#include "db/ClientLibrary.h"
#include "rtl/AnsiString.h"

#include <optional>
#include <string_view>

namespace ombrix::db::detail {

// The text in the locale's character set; nothing when that set has no place
// for one of its characters.
std::optional<std::string> ToLibraryText(std::string_view ansi);
// The library's text in Windows-1251; what that code page lacks becomes "?".
AnsiString FromLibraryText(std::string_view text);

}  // namespace ombrix::db::detail
