#include "Cp1251.h"

#include <array>

namespace {

// Bytes 0x80..0xFF; 0 where the code page has no character (0x98).
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

struct LowerTable {
    std::array<unsigned char, 256> map{};
    LowerTable() {
        for (size_t b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
        for (size_t b = 'A'; b <= 'Z'; ++b) map[b] = static_cast<unsigned char>(b + 32);
        // Capital and small letters through their Unicode code points: Cyrillic
        // capitals U+0400..U+042F have their small letters 0x20 or 0x50 above.
        for (size_t b = 0x80; b < 0x100; ++b) {
            char16_t u = kHigh[b - 0x80];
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

char16_t Cp1251ToUnicode(unsigned char b) {
    return b < 0x80 ? char16_t(b) : kHigh[b - 0x80];
}

bool UnicodeToCp1251(char32_t c, unsigned char& out) {
    if (c < 0x80) {
        out = static_cast<unsigned char>(c);
        return true;
    }
    if (c >= 0x0410 && c <= 0x044F) {
        out = static_cast<unsigned char>(c - 0x0410 + 0xC0);
        return true;
    }
    for (size_t i = 0; i < 128; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c) {
            out = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

AnsiString Utf8ToAnsi(std::string_view s) {
    AnsiString out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else throw ECodePageError("Invalid UTF-8 text");
        if (i + n > s.size()) throw ECodePageError("Invalid UTF-8 text");
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) throw ECodePageError("Invalid UTF-8 text");
            cp = (cp << 6) | (cc & 0x3F);
        }
        unsigned char b;
        if (!UnicodeToCp1251(cp, b))
            throw ECodePageError("The text holds a character that Windows-1251 cannot represent");
        out.push_back(static_cast<char>(b));
        i += n;
    }
    return out;
}

AnsiString AnsiToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = Cp1251ToUnicode(b);
        if (u == 0 && b != 0) u = 0xFFFD;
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
