// An ordered list of text lines with an object slot per line.
#pragma once

#include "rtl/AnsiString.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const AnsiString& operator[](int i) const { return At(i).text; }
    void Put(int i, AnsiString s);
    intptr_t Objects(int i) const { return At(i).object; }
    void PutObject(int i, intptr_t o) { At(i).object = o; }

    int Add(AnsiString s, intptr_t object = 0);
    void AddStrings(const TStringList& other);
    void Clear();
    void Delete(int i);

    // Lines split at CR, LF or CR LF; a break at the very end adds no empty
    // line; a NUL byte ends the text.
    void SetText(std::string_view text);
    // Every line followed by CR LF.
    AnsiString Text() const;

    // The text before the first "=" of line i; "" when the line holds none.
    AnsiString Names(int i) const;
    // The text after the first "=" of line i.
    AnsiString ValueFromIndex(int i) const;
    // First line whose name matches without regard to case; -1 when none.
    int IndexOfName(std::string_view name) const;

private:
    struct Line {
        AnsiString text;
        intptr_t object = 0;
    };
    // Line i, range-checked.
    Line& At(int i) { return lines_.at(static_cast<size_t>(i)); }
    const Line& At(int i) const { return lines_.at(static_cast<size_t>(i)); }
    // The first line of each name, by the name in lower case; built when
    // first asked for, kept up to date by Add and by a Put that keeps the
    // name, dropped by every other change.
    void IndexLine(int i) const;
    void DropIndex() const { indexed_ = false; }

    std::vector<Line> lines_;
    mutable std::unordered_map<AnsiString, int> firstByName_;
    mutable bool indexed_ = false;
};
