/*
 * Byte-wise helpers for trimming, replacing and comparing 8-bit text.
 */
#include "rtl/AnsiString.h"

namespace {
// Without the cast, bytes from 0x80 up would be negative where char is signed, and Cyrillic
// letters would count as blank.
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }
}

AnsiString Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlankChar(s[b])) ++b;
    while (e > b && IsBlankChar(s[e - 1])) --e;
    return AnsiString(s.substr(b, e - b));
}

bool IsBlank(std::string_view s) {
    for (char c : s)
        if (!IsBlankChar(c)) return false;
    return true;
}

AnsiString ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position without moving pos on, so the loop would never
    // end.
    if (from.empty()) return AnsiString(s);
    AnsiString out;
    out.reserve(s.size());
    size_t pos = 0;
    // Inserted text is not searched again: replacing aa by b in aaa gives ba.
    for (size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(s.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(s.substr(pos));
    return out;
}

AnsiString IntToStr(long long v) { return std::to_string(v); }

int CompareBytes(std::string_view a, std::string_view b) {
    // std::string_view compares through char_traits<char>, which orders as unsigned char.
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
