// Access to the private Firebird server that ctest starts for the tests.
#pragma once

#include <string>
#include <vector>

namespace testdb {

struct Server {
    int port = 0;
    std::string user, password, dbDir;
};

// The running test server; a test that needs it fails (GTEST_SKIP is not used)
// when the server is not there.
const Server& server();

// Path of a fresh database file in the server's folder, unique per call.
std::string newDatabasePath(const std::string& stem);
// "127.0.0.1/<port>:<path>"; a connection string in full is kept as it is.
std::string connString(const std::string& path);

// Runs isql-fb against the server; returns stdout+stderr; throws on a nonzero
// exit unless allowFailure. `input` is fed on stdin (bytes as they stand).
std::string isql(const std::string& dbPath, const std::string& input, bool allowFailure = false,
                 const std::vector<std::string>& extraArgs = {});

// Creates a database (dialect 3 unless told) and runs the SQL files on it in order.
std::string createDatabase(const std::string& stem, const std::vector<std::string>& sqlFiles = {},
                           int dialect = 3);

// Absolute path of a file of the source tree ("tests/fixtures/v1.sql").
std::string sourcePath(const std::string& relative);
std::string readFile(const std::string& path);

}  // namespace testdb
