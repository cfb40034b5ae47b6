/*
 * Gathers non-blank lines until a blank one closes the group; further blank lines add nothing.
 */
#include "ScriptStatement.h"

#include "rtl/StringList.h"

std::vector<ScriptStatement> SplitStatements(std::string_view script) {
    TStringList lines;
    lines.SetText(script);
    std::vector<ScriptStatement> result;
    std::vector<AnsiString> current;
    for (int i = 0; i < lines.Count(); ++i) {
        if (!IsBlank(lines[i])) {
            current.push_back(lines[i]);
        } else if (!current.empty()) {
            // The lines "a", "b", "", "c", "" give number 2 with a and b, then number 4 with c.
            result.push_back({i, std::move(current)});
            current.clear();
        }
    }
    return result;
}
