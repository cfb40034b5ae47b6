// A real X server for tests that drive real windows: Xvfb on a display it
// picks itself, with openbox managing the windows; and the process helpers
// that such tests share.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace xtest {

using Clock = std::chrono::steady_clock;

// A shell word that stands for `s` as it is.
std::string Quote(const std::string& s);
// What the shell command prints on its standard output.
std::string Capture(const std::string& command);
// Starts a program with the environment given on top of the test's own (an
// empty value removes the variable); its output goes to `logFile`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<const char*, std::string>>& env,
            const std::string& logFile, int keepFd = -1);
// The exit code, 128 + the signal for a killed process, or nothing while it runs.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit);
// Asks the process to end, and kills it when it has not within 2 s.
void Stop(pid_t& pid);

template <class Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = Clock::now() + limit;
    while (!pred()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Xvfb on a free display, with openbox managing its windows.
class XSession {
public:
    enum Result { Started, NoXServer, NoWindowManager };
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    Result Start();
    // ":<number>" once started.
    std::string display;

private:
    pid_t xvfb_ = -1, wm_ = -1;
};

}  // namespace xtest
