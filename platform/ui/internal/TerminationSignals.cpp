#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ombrix::ui::detail {

namespace {

volatile sig_atomic_t writeEnd = -1;

void OnSignal(int) {
    const int saved = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up; the byte is not needed then.
        [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;  // signals then end the program as by default
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { Drain(); });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &previous_[i]);
}

TTerminationSignals::~TTerminationSignals() {
    if (pipe_[0] < 0) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current = {};
        // Another handler installed since (the client library's) calls ours on; it stays.
        if (sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler == OnSignal)
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    writeEnd = -1;
    delete notifier_;
    close(pipe_[0]);
    close(pipe_[1]);
}

void TTerminationSignals::Drain() {
    char buf[64];
    while (read(pipe_[0], buf, sizeof buf) > 0) {
    }
    if (onSignal_) onSignal_();
}

}  // namespace ombrix::ui::detail
