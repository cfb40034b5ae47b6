/*
 * Starts and stops the processes that window tests need. Start launches Xvfb, learns the display
 * number over a pipe, then launches openbox on that display and waits until it manages windows.
 * Spawn, WaitFor and Stop handle the child processes, and the destructor uses Stop even after a
 * partial start.
 */
#include "XSession.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xtest {

std::string Quote(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<const char*, std::string>>& env,
            const std::string& logFile, int keepFd) {
    const pid_t pid = fork();
    // The parent returns here, also with -1 when fork failed; the rest runs in the child.
    if (pid != 0) return pid;
    for (const auto& [name, value] : env) value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    // Clears close-on-exec, so this one descriptor survives execvp.
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
}

std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        // A process killed by SIGKILL (9) gives 137. The limit is checked after this, so even a
        // zero limit polls once.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Stop(pid_t& pid) {
    // A pid of -1 would make kill signal every process it may reach; storing -1 at the end makes a
    // second Stop harmless.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!WaitFor(pid, std::chrono::seconds(2))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

XSession::Result XSession::Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return NoXServer;
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                  {}, "xvfb.log", fds[1]);
    // With the parent's write end closed, the read below meets end of file if Xvfb dies early,
    // instead of waiting out the timeout.
    close(fds[1]);
    std::string number;
    // Xvfb writes its number and a newline: "99\n" gives display ":99". The 10 s limit applies to
    // each byte.
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return NoXServer;
    display = ":" + number;
    wm_ = Spawn({"openbox"}, {{"DISPLAY", display}}, "openbox.log");
    const bool managed = Eventually([&] {
        // A window manager announces itself through this root property, so its window id shows
        // that openbox is ready.
        return Capture("DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
               std::string::npos;
    });
    return managed ? Started : NoWindowManager;
}

XSession::~XSession() {
    // The window manager goes first, while its X server is still there.
    Stop(wm_);
    Stop(xvfb_);
}

}  // namespace xtest
