/*
 * Converts text between UTF-8 and Windows-1251 and compares it without regard to case. Both
 * directions rely on the code page table in the header; lower-casing uses a 256-entry table
 * derived from it, built on the first call.
 */
#include "rtl/Cp1251.h"

#include <array>

namespace {

struct LowerTable {
    std::array<unsigned char, 256> map{};
    LowerTable() {
        for (size_t b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
        for (size_t b = 'A'; b <= 'Z'; ++b) map[b] = static_cast<unsigned char>(b + 32);
        // Capital and small letters through their Unicode code points: Cyrillic
        // capitals U+0400..U+042F have their small letters 0x20 or 0x50 above.
        for (size_t b = 0x80; b < 0x100; ++b) {
            // Byte 0xC0 is U+0410, whose small letter U+0430 is byte 0xE0; byte 0xA8 is U+0401,
            // which leads through U+0451 to 0xB8.
            const char16_t u = cp1251::kHigh[b - 0x80];
            char16_t lower = 0;
            if (u >= 0x0410 && u <= 0x042F) lower = u + 0x20;
            else if (u >= 0x0400 && u <= 0x040F) lower = u + 0x50;
            else if (u == 0x0490) lower = 0x0491;
            if (!lower) continue;
            unsigned char lb;
            if (UnicodeToCp1251(lower, lb)) map[b] = lb;
        }
    }
};

}  // namespace

AnsiString Utf8ToAnsi(std::string_view s) {
    AnsiString out;
    out.reserve(s.size());
    // A fault throws away the part already converted, so the caller never gets a truncated text.
    switch (cp1251::FromUtf8(s, [&out](char b) { out.push_back(b); })) {
    case cp1251::Utf8Fault::None: return out;
    case cp1251::Utf8Fault::Invalid: throw ECodePageError("Invalid UTF-8 text");
    case cp1251::Utf8Fault::NotInCodePage: break;
    }
    throw ECodePageError("The text holds a character that Windows-1251 cannot represent");
}

AnsiString AnsiToUtf8(std::string_view s) {
    std::string out;
    // Two bytes suit Cyrillic letters; a character such as the euro sign, byte 0x88, takes three
    // (E2 82 AC), and the string then grows if it must.
    out.reserve(s.size() * 2);
    for (const char c : s) {
        const char16_t u = Cp1251ToUnicode(static_cast<unsigned char>(c));
        if (u < 0x80) out.push_back(static_cast<char>(u));
        else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

unsigned char AnsiLowerByte(unsigned char b) {
    static const LowerTable table;
    return table.map[b];
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    // Each character is one byte and lower-casing keeps it so, hence texts of different lengths
    // cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AnsiLowerByte(static_cast<unsigned char>(a[i])) != AnsiLowerByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
