// A connection to a database of a test server, and what another connection
// sees of a database: the helpers that the database and program tests share.
#pragma once

#include "db/IBDatabase.h"
#include "TestServer.h"

#include <string>
#include <vector>

namespace testdb {

// A connection and its default transaction, set up but not yet open; `path`
// as newDatabasePath or a database's connection string in full.
struct TestConnection {
    TIBDatabase db;
    TIBTransaction tr;
    explicit TestConnection(const std::string& path, const std::string& password = server().password);
    // Runs the statement in the default transaction.
    void Exec(const AnsiString& sql);
};

// The rows of a select over a connection of their own, as text: "|" between
// columns, "<null>" for NULL.
std::vector<AnsiString> Rows(const std::string& path, const AnsiString& select);
// The first row of the select; "<no row>" when there is none.
AnsiString Scalar(const std::string& path, const AnsiString& select);

}  // namespace testdb
