// The Firebird client library as the program sees it: loaded at run time,
// reading and writing text in the character set of the process's locale.
#pragma once

#include <stdexcept>
#include <string>

// The library could not be loaded; start-up reports it and ends.
class EFbClientLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The locale's character set, as the library sees it ("UTF-8", "ANSI_X3.4-1968").
std::string LibraryCharset();
