/*
 * Checks all three settings before touching the database object, so a refused one leaves its
 * earlier parameters and name as they were.
 */
#include "ConnectionSettings.h"

#include "db/IBDatabase.h"
#include "db/IBError.h"

namespace {

void RefuseLineBreak(const AnsiString& value, const char* field) {
    if (value.find_first_of("\r\n") != AnsiString::npos)
        throw EIBClientError(AnsiString("The ") + field + " must not hold a line break");
}

}  // namespace

void ConnectionSettings::ApplyTo(TIBDatabase& db) const {
    RefuseLineBreak(databaseName, "connection string");
    RefuseLineBreak(user, "user name");
    RefuseLineBreak(password, "password");
    // Without this, a repeated call would add a second user name and password.
    db.Params.Clear();
    db.Params.Add("user_name=" + user);
    db.Params.Add("password=" + password);
    db.DatabaseName = databaseName;
}
