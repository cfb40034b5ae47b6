// The statements of a correction script as the runner sends them.
#pragma once

#include "rtl/AnsiString.h"

#include <string_view>
#include <vector>

struct ScriptStatement {
    int number;  // index of the blank line that ends it
    std::vector<AnsiString> lines;
};

// Lines end at CR, LF or CR LF; a line of characters with codes 0 to 32 only
// is blank; a statement is a run of non-blank lines ended by a blank line.
// Non-blank lines after the last blank line form no statement.
std::vector<ScriptStatement> SplitStatements(std::string_view script);
