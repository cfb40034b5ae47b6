#include "StringList.h"

int TStringList::Add(AnsiString s, intptr_t object) {
    lines_.push_back({std::move(s), object});
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

void TStringList::SetText(std::string_view text) {
    lines_.clear();
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        size_t start = i;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
        lines_.push_back({AnsiString(text.substr(start, i - start)), 0});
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
    const AnsiString& s = lines_.at(i).text;
    size_t eq = s.find('=');
    return eq == AnsiString::npos ? AnsiString() : s.substr(0, eq);
}

AnsiString TStringList::ValueFromIndex(int i) const {
    const AnsiString& s = lines_.at(i).text;
    size_t eq = s.find('=');
    return eq == AnsiString::npos ? AnsiString() : s.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const AnsiString& s = lines_[i].text;
        size_t eq = s.find('=');
        if (eq != AnsiString::npos && AnsiSameText(std::string_view(s).substr(0, eq), name)) return i;
    }
    return -1;
}
