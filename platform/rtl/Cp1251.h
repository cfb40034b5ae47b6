// Windows-1251 code page: conversion to and from Unicode, letter case.
#pragma once

#include "AnsiString.h"

#include <stdexcept>

// Thrown when a text holds a character that Windows-1251 cannot hold.
class ECodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

char16_t Cp1251ToUnicode(unsigned char b);
// False when the character has no Windows-1251 byte.
bool UnicodeToCp1251(char32_t c, unsigned char& out);

// UTF-8 (as the sources are written) to Windows-1251; throws ECodePageError.
AnsiString Utf8ToAnsi(std::string_view utf8);
AnsiString AnsiToUtf8(std::string_view ansi);

// The lower-case letter of a Windows-1251 byte (itself when it is no capital).
unsigned char AnsiLowerByte(unsigned char b);

// A Russian literal of the sources as Windows-1251 bytes: W("Ошибка! ").
inline AnsiString W(std::string_view utf8) { return Utf8ToAnsi(utf8); }
