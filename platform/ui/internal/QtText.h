// Windows-1251 text at the widget edge: conversion to and from QString.
#pragma once

#include "rtl/AnsiString.h"

#include <QString>

namespace ombrix::ui::detail {

QString AnsiToQString(std::string_view s);

// Throws ECodePageError "<subject> holds a character that Windows-1251 cannot
// represent" when a character has no Windows-1251 byte.
AnsiString QStringToAnsi(const QString& s, std::string_view subject);

// '?' for every character that Windows-1251 cannot hold (widget names and the like).
AnsiString QStringToAnsiLossy(const QString& s);

// For a message box or a document: CR LF and a lone CR become LF.
QString AnsiLinesToQString(std::string_view s);

// "The field «<name>»", in Windows-1251, for QStringToAnsi.
AnsiString FieldSubject(std::string_view name);

}  // namespace ombrix::ui::detail
