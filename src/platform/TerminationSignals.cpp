#include "platform/TerminationSignals.h"

// POSIX signals; Windows has WinTerminationSignals.cpp.
#ifdef Q_OS_UNIX

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr std::array<int, 3> Handled = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; -1 while no instance is installed.
std::atomic<int> pipeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() is safe in a handler; the pipe never blocks, and a full pipe already holds a
    // signal for the event loop to handle, so a byte that does not fit is not needed.
    const int savedErrno = errno;
    const int fd = pipeWriteEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct TerminationSignals::Previous {
    std::array<struct sigaction, Handled.size()> actions{};
    std::array<bool, Handled.size()> replaced{};
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), previous_(std::make_unique<Previous>())
{
    int fds[2];
    if (pipeWriteEnd.load() >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_ = fds[0];
    writeEnd_ = fds[1];
    pipeWriteEnd.store(writeEnd_);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    active_ = true;

    struct sigaction action {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        struct sigaction& old = previous_->actions[i];
        if (::sigaction(Handled[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        previous_->replaced[i] = ::sigaction(Handled[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!isActive())
        return;
    for (std::size_t i = 0; i < Handled.size(); ++i)
        if (previous_->replaced[i])
            ::sigaction(Handled[i], &previous_->actions[i], nullptr);
    pipeWriteEnd.store(-1);
    delete notifier_;
    ::close(readEnd_);
    ::close(writeEnd_);
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t n;
    while ((n = ::read(readEnd_, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit received(bytes[i]);
}

} // namespace platform

#endif // Q_OS_UNIX
