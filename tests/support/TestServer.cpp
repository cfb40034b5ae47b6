/*
 * Finds the shared test server through an environment variable and runs SQL on it by calling the
 * isql-fb program. server() reads the server's settings once; the path, connection string and isql
 * helpers build on them, and createDatabase joins these into a ready database. Failures surface as
 * exceptions, so a test without its server fails instead of passing quietly.
 */
#include "TestServer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testdb {

namespace {

// Splits each line at its first '=', so "A=b=c" gives A the value "b=c"; lines without '=' are
// skipped.
std::map<std::string, std::string> readEnvFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("test server not running: no " + path);
    std::map<std::string, std::string> r;
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
}

// Nothing is special to the shell inside single quotes except the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += "'\\''";
        else r += c;
    }
    return r + "'";
}

}  // namespace

const Server& server() {
    // Initialised on the first call and kept for the life of the process. If the initialiser
    // throws, the object stays unset and the next call tries again.
    static const Server s = [] {
        const char* dir = std::getenv("OMBRIX_TEST_SERVER_DIR");
        if (!dir) throw std::runtime_error("OMBRIX_TEST_SERVER_DIR is not set");
        auto env = readEnvFile(std::string(dir) + "/server.env");
        Server r;
        r.port = std::stoi(env.at("FB_TEST_PORT"));
        r.user = env.at("FB_TEST_USER");
        r.password = env.at("FB_TEST_PASSWORD");
        r.dbDir = env.at("FB_TEST_DBDIR");
        return r;
    }();
    return s;
}

std::string newDatabasePath(const std::string& stem) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter repeated calls within one
    // process.
    return server().dbDir + "/" + stem + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".fdb";
}

std::string connString(const std::string& path) {
    if (path.rfind("127.0.0.1", 0) == 0) return path;  // a database of another server, named in full
    return "127.0.0.1/" + std::to_string(server().port) + ":" + path;
}

std::string isql(const std::string& dbPath, const std::string& input, bool allowFailure,
                 const std::vector<std::string>& extraArgs) {
    char tmpl[] = "/tmp/ombrix_isql_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    {
        // The inner scope closes the stream, so the whole script is on disk before isql opens it.
        std::ofstream f(tmpl, std::ios::binary);
        f << input;
    }
    close(fd);
    std::string cmd = "isql-fb -q -user " + shellQuote(server().user) + " -password " + shellQuote(server().password);
    for (const auto& a : extraArgs) cmd.append(" ").append(shellQuote(a));
    if (!dbPath.empty()) cmd.append(" ").append(shellQuote(connString(dbPath)));
    cmd.append(" -i ").append(shellQuote(tmpl)).append(" 2>&1");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("popen failed");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    unlink(tmpl);
    // The exit status alone is not relied on: the text "Statement failed" in the output also
    // counts as a failure.
    if (!allowFailure && (status != 0 || out.find("Statement failed") != std::string::npos))
        throw std::runtime_error("isql failed: " + out);
    return out;
}

std::string createDatabase(const std::string& stem, const std::vector<std::string>& sqlFiles, int dialect) {
    std::string path = newDatabasePath(stem);
    std::ostringstream sql;
    // The dialect is set before CREATE DATABASE so that it applies to the new database.
    sql << "SET SQL DIALECT " << dialect << ";\n"
        << "CREATE DATABASE '" << connString(path) << "' USER '" << server().user << "' PASSWORD '"
        << server().password << "' PAGE_SIZE 8192;\n";
    for (const auto& f : sqlFiles) sql << readFile(sourcePath(f)) << "\n";
    sql << "COMMIT;\n";
    isql("", sql.str());
    return path;
}

std::string sourcePath(const std::string& relative) {
    const char* src = std::getenv("OMBRIX_SOURCE_DIR");
    // Without OMBRIX_SOURCE_DIR the path is taken relative to the working directory.
    return std::string(src ? src : ".") + "/" + relative;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testdb
