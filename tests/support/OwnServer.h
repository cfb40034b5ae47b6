// A private Firebird server of one test's own, so that stopping or killing it
// harms no other test.
#pragma once

#include "TestServer.h"

#include <unistd.h>

#include <string>

namespace testdb {

class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Starts a new server: false when it could not.
    bool Start();
    // SIGKILL; returns once the process is gone.
    void Kill() const { Run("kill"); }
    // Starts it again on the same folder and port.
    bool Launch() const { return Run("launch") == 0; }

    int port() const { return port_; }
    const std::string& dir() const { return dir_; }
    // "127.0.0.1/<port>:<path>"
    std::string Conn(const std::string& path) const;
    // A new database from the SQL, created through isql; returns its
    // connection string, which the test helpers take in place of a path.
    std::string CreateDatabase(const std::string& stem, const std::string& sql) const;

private:
    int Run(const char* verb) const;

    std::string dir_;
    int port_ = 0;
};

}  // namespace testdb
