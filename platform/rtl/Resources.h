// The program's numbered raw-data resources (the correction scripts).
#pragma once

#include "rtl/AnsiString.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Registers resource `id`; the bytes must outlive the program (static data).
void RegisterRcData(int id, const unsigned char* data, size_t size);
void UnregisterRcData(int id);

std::optional<std::string_view> FindRcData(int id);
// The bytes of resource `id`; throws EResNotFound "Resource <id> not found".
std::string_view LoadRcData(int id);
