/*
 * Keeps the lines in a vector and answers name lookups from a hash map of lower-cased names to
 * line numbers. IndexOfName builds the map when its flag is down; Add extends a live map, while
 * edits that may shift or rename lines only lower the flag, and the stale entries are cleared at
 * the next lookup. SetText and Text turn one string into lines and back.
 */
#include "rtl/StringList.h"

#include "rtl/Cp1251.h"

namespace {

// The name of a name=value line; false when the line holds no "=".
bool NameOf(std::string_view line, std::string_view& name) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    name = line.substr(0, eq);
    return true;
}

AnsiString LowerCase(std::string_view s) {
    AnsiString lower(s);
    for (char& c : lower) c = static_cast<char>(AnsiLowerByte(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

int TStringList::Add(AnsiString s, intptr_t object) {
    lines_.push_back({std::move(s), object});
    if (indexed_) IndexLine(Count() - 1);
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    DropIndex();
}

void TStringList::Put(int i, AnsiString s) {
    Line& line = At(i);
    std::string_view before, after;
    // Compared before the move below, while both views still point into live text. Changing
    // "Key=1" to "KEY=2" keeps the index; changing it to "Key" drops it.
    const bool keepsName = NameOf(line.text, before) == NameOf(s, after) && AnsiSameText(before, after);
    line.text = std::move(s);
    if (!keepsName) DropIndex();
}

void TStringList::Clear() {
    lines_.clear();
    DropIndex();
}

void TStringList::Delete(int i) {
    At(i);  // range check
    lines_.erase(lines_.begin() + i);
    DropIndex();
}

void TStringList::IndexLine(int i) const {
    std::string_view name;
    if (NameOf(lines_[static_cast<size_t>(i)].text, name)) firstByName_.emplace(LowerCase(name), i);
}

void TStringList::SetText(std::string_view text) {
    lines_.clear();
    DropIndex();
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        size_t start = i;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
        lines_.push_back({AnsiString(text.substr(start, i - start)), 0});
        // CR LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b".
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    }
}

AnsiString TStringList::Text() const {
    size_t total = 0;
    for (const auto& l : lines_) total += l.text.size() + 2;
    AnsiString out;
    out.reserve(total);
    for (const auto& l : lines_) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

AnsiString TStringList::Names(int i) const {
    const AnsiString& s = At(i).text;
    size_t eq = s.find('=');
    return eq == AnsiString::npos ? AnsiString() : s.substr(0, eq);
}

AnsiString TStringList::ValueFromIndex(int i) const {
    const AnsiString& s = At(i).text;
    size_t eq = s.find('=');
    return eq == AnsiString::npos ? AnsiString() : s.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
    if (!indexed_) {
        firstByName_.clear();
        for (int i = 0; i < Count(); ++i) IndexLine(i);
        indexed_ = true;
    }
    const auto it = firstByName_.find(LowerCase(name));
    return it == firstByName_.end() ? -1 : it->second;
}
