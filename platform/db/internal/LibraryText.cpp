/*
 * Converts text between Windows-1251 and the character set of the process's locale through iconv.
 * Pure ASCII skips the conversion both ways. Towards the library a failure yields nothing, so the
 * caller must handle it; from the library some text is always returned.
 */
#include "LibraryText.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

std::string LibraryCharset() { return nl_langinfo(CODESET); }

namespace ombrix::db::detail {

namespace {

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Converts with iconv; a character that can't be converted ends the
// conversion (nothing), or with `replace` becomes "?".
std::optional<std::string> Convert(const std::string& to, const char* from, std::string_view text, bool replace) {
    iconv_t cd = iconv_open(to.c_str(), from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buf[256];
    bool failed = false;
    while (inLeft > 0 && !failed) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, o);
        // A full buffer is no failure: iconv has moved `in` forward, and the next round converts
        // the rest.
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        if (!replace) failed = true;
        else {
            out += '?';
            // Stepping over one byte keeps the loop moving, even on a character cut off at the
            // end.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    if (failed) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> ToLibraryText(std::string_view ansi) {
    if (IsAscii(ansi)) return std::string(ansi);
    return Convert(LibraryCharset(), "CP1251", ansi, false);
}

AnsiString FromLibraryText(std::string_view text) {
    if (IsAscii(text)) return AnsiString(text);
    // When iconv offers no such conversion, the text is passed on unchanged.
    return Convert("CP1251//TRANSLIT", LibraryCharset().c_str(), text, true).value_or(AnsiString(text));
}

}  // namespace ombrix::db::detail
