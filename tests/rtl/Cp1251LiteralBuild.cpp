// Compiled by the tests only: a literal that Windows-1251 can hold builds, and
// one that it cannot (REFUSED) fails the build.
#include "rtl/Cp1251.h"

const AnsiString& Accepted() { return "Корректор БД Ombrix"_cp1251; }

#ifdef REFUSED
const AnsiString& Refused() { return "Корректор 中"_cp1251; }
#endif
