/*
 * Turns statement text with :name parameters into text with ? marks in one left-to-right pass,
 * collecting the names as it goes. Quoted parts and comments are copied whole, so a colon inside
 * them replaces nothing. A fault throws at once, so a caller gets either the complete result or
 * none.
 */
#include "SqlParams.h"

#include "Messages.h"
#include "db/IBError.h"

namespace ombrix::db::detail {

namespace {

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

[[noreturn]] void ParseError(const char* what) {
    throw EIBClientError(AnsiString(msg::SQLParseErrorPrefix) + what);
}

}  // namespace

PreparedText PreprocessParams(std::string_view sql) {
    PreparedText r;
    r.text.reserve(sql.size());
    const size_t n = sql.size();
    size_t i = 0;
    auto readName = [&](size_t from) {
        size_t e = from;
        while (e < n && IsNameChar(sql[e])) ++e;
        return e;
    };
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's'.
            const size_t close = sql.find(c, i + 1);
            if (close == std::string_view::npos) ParseError(msg::EOFInString);
            r.text.append(sql.substr(i, close + 1 - i));
            i = close + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t close = sql.find("*/", i + 2);
            if (close == std::string_view::npos) ParseError(msg::EOFInComment);
            const std::string_view body = sql.substr(i + 2, close - i - 2);
            for (size_t k = 0; k < body.size(); ++k) {
                if (body[k] == ':' && k + 1 < body.size() && IsNameChar(body[k + 1])) {
                    ++r.commentParams;
                    while (k + 1 < body.size() && IsNameChar(body[k + 1])) ++k;
                }
            }
            r.text.append(sql.substr(i, close + 2 - i));
            i = close + 2;
        } else if (c == ':') {
            const size_t e = readName(i + 1);
            if (e == i + 1) ParseError(msg::ParameterNameExpected);
            // A repeated name is added again, which keeps names[k] matched to the k-th ?: "a = :x
            // or b = :x" gives two entries.
            r.names.emplace_back(sql.substr(i + 1, e - i - 1));
            r.text += '?';
            i = e;
        } else if (c == '?') {
            ParseError(msg::ParameterNameExpected);
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

}  // namespace ombrix::db::detail
