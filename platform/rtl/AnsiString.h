// 8-bit text as the system handles it: Windows-1251 bytes in a std::string.
#pragma once

#include <string>
#include <string_view>

using AnsiString = std::string;

// Strips characters with codes 0 to 32 from both ends.
AnsiString Trim(std::string_view s);

// True when the text holds nothing but characters with codes 0 to 32.
bool IsBlank(std::string_view s);

// Replaces every occurrence of `from` by `to`.
AnsiString ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

AnsiString IntToStr(long long v);

// Byte-wise order over unsigned bytes; a prefix is lower. <0, 0, >0.
int CompareBytes(std::string_view a, std::string_view b);
