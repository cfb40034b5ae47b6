// The connection string, user name and password of one connection.
#pragma once

#include "rtl/AnsiString.h"

class TIBDatabase;

struct ConnectionSettings {
    AnsiString databaseName;
    AnsiString user;
    AnsiString password;

    // Sets the connection's name and its two parameters. A line break in any
    // of the three would split or add parameters, so it is refused with a
    // message naming the field, never its text.
    void ApplyTo(TIBDatabase& db) const;
};
