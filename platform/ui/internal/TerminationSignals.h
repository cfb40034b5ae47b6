// SIGTERM, SIGINT and SIGHUP as a call on the UI thread. The handler only
// writes a byte to a pipe; the event loop reads it and makes the call.
#pragma once

#include <signal.h>

#include <functional>
#include <iterator>

class QSocketNotifier;

namespace ombrix::ui::detail {

class TTerminationSignals {
public:
    // One at a time; onSignal runs from the event loop, once per batch of signals.
    explicit TTerminationSignals(std::function<void()> onSignal);
    ~TTerminationSignals();  // puts back the handlers it replaced, where still its own
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Drain();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(kSignals)] = {};
};

}  // namespace ombrix::ui::detail
