/*
 * Drives a separate server through fbserver.sh, which is told the verb and this object's folder.
 * Start has to come first, since it reads the port that Conn and CreateDatabase put into
 * connection strings.
 */
#include "OwnServer.h"

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace testdb {

OwnServer::OwnServer() {
    static std::atomic<int> serial{0};
    // The process id separates parallel test processes, the serial several servers within one
    // process.
    dir_ = "/tmp/ombrix_own_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
}

OwnServer::~OwnServer() {
    // The server is stopped before its folder is deleted.
    Run("stop");
    std::system(("rm -rf " + dir_).c_str());
}

int OwnServer::Run(const char* verb) const {
    return std::system((sourcePath("tests/support/fbserver.sh") + " " + verb + " " + dir_ + " >/dev/null").c_str());
}

bool OwnServer::Start() {
    if (Run("start") != 0) return false;
    std::ifstream env(dir_ + "/server.env");
    std::string line;
    // The prefix is 13 characters long, so "FB_TEST_PORT=3051" gives 3051.
    while (std::getline(env, line))
        if (line.rfind("FB_TEST_PORT=", 0) == 0) port_ = std::stoi(line.substr(13));
    return port_ > 0;
}

std::string OwnServer::Conn(const std::string& path) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + path;
}

std::string OwnServer::CreateDatabase(const std::string& stem, const std::string& sql) const {
    static std::atomic<int> serial{0};
    const std::string path = dir_ + "/db/" + stem + "_" + std::to_string(serial++) + ".fdb";
    // No database is named to isql, because the script itself creates and connects to it.
    isql("", "SET SQL DIALECT 3;\nCREATE DATABASE '" + Conn(path) + "' USER 'SYSDBA' PASSWORD '" + server().password +
                 "' PAGE_SIZE 8192;\n" + sql + "\nCOMMIT;\n");
    return Conn(path);
}

}  // namespace testdb
