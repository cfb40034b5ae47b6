// Windows-1251 code page: conversion to and from Unicode, letter case and
// comparison that ignores it, and the sources' Russian literals converted
// while compiling.
#pragma once

#include "rtl/AnsiString.h"

#include <array>
#include <cstddef>
#include <stdexcept>

// Thrown when a text holds a character that Windows-1251 cannot hold.
class ECodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace cp1251 {

// Bytes 0x80..0xFF. Windows-1251 gives 0x98 no character; it stands for
// U+0098, the control of the same number (as Windows itself converts it), so
// that every byte reads back as it was.
inline constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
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

enum class Utf8Fault { None, Invalid, NotInCodePage };

// Hands each Windows-1251 byte of a UTF-8 text to put, up to the first fault.
template <class Put>
constexpr Utf8Fault FromUtf8(std::string_view s, Put put);

}  // namespace cp1251

constexpr char16_t Cp1251ToUnicode(unsigned char b) { return b < 0x80 ? char16_t(b) : cp1251::kHigh[b - 0x80]; }

// False when the character has no Windows-1251 byte.
constexpr bool UnicodeToCp1251(char32_t c, unsigned char& out) {
    if (c < 0x80) {
        out = static_cast<unsigned char>(c);
        return true;
    }
    if (c >= 0x0410 && c <= 0x044F) {
        out = static_cast<unsigned char>(c - 0x0410 + 0xC0);
        return true;
    }
    for (size_t i = 0; i < cp1251::kHigh.size(); ++i) {
        if (cp1251::kHigh[i] == c) {
            out = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// UTF-8 (as the sources are written) to Windows-1251; throws ECodePageError.
AnsiString Utf8ToAnsi(std::string_view utf8);
AnsiString AnsiToUtf8(std::string_view ansi);

// The lower-case letter of a Windows-1251 byte (itself when it is no capital).
unsigned char AnsiLowerByte(unsigned char b);

// Case-insensitive comparison of Windows-1251 text (Latin and Cyrillic letters).
bool AnsiSameText(std::string_view a, std::string_view b);

// A text of the sources, UTF-8, as Windows-1251 bytes made while running: W(text).
inline AnsiString W(std::string_view utf8) { return Utf8ToAnsi(utf8); }

namespace cp1251 {

// Named in the compiler's message for a literal that Windows-1251 cannot hold.
void TheLiteralHoldsACharacterThatWindows1251CannotHold();

// A UTF-8 string literal turned into Windows-1251 bytes while compiling.
template <size_t N>
struct Literal {
    char bytes[N] = {};
    size_t size = 0;
    consteval Literal(const char (&utf8)[N]) {
        if (FromUtf8(std::string_view(utf8, N - 1), [this](char b) { bytes[size++] = b; }) != Utf8Fault::None)
            TheLiteralHoldsACharacterThatWindows1251CannotHold();
    }
};

template <class Put>
constexpr Utf8Fault FromUtf8(std::string_view s, Put put) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        size_t n = 0;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else return Utf8Fault::Invalid;
        if (i + n > s.size()) return Utf8Fault::Invalid;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return Utf8Fault::Invalid;
            cp = (cp << 6) | (cc & 0x3F);
        }
        unsigned char b = 0;
        if (!UnicodeToCp1251(cp, b)) return Utf8Fault::NotInCodePage;
        put(static_cast<char>(b));
        i += n;
    }
    return Utf8Fault::None;
}

}  // namespace cp1251

// A Russian literal of the sources as Windows-1251 bytes, converted while
// compiling; a character that Windows-1251 cannot hold fails the build:
//   Memo1.Lines().Add("Ошибка! "_cp1251 + message);
template <cp1251::Literal S>
const AnsiString& operator""_cp1251() {
    static const AnsiString text(S.bytes, S.size);
    return text;
}
