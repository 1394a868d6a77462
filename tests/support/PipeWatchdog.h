#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// A read of a pipe that nobody writes to waits for a writer for ever. So that such a test
// fails instead of hanging, this opens the pipe's writing end once the deadline has passed,
// again and again until the scope ends: a reader waiting in open() goes on and reads the end
// of the pipe. released() then tells that a reader had to be freed.
class PipeWatchdog
{
public:
    PipeWatchdog(const QString& pipePath, std::chrono::milliseconds deadline)
        : pipe_(QFile::encodeName(pipePath)), thread_([this, deadline] { watch(deadline); })
    {
    }
    ~PipeWatchdog()
    {
        done_ = true;
        thread_.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    bool released() const { return released_; }

private:
    void watch(std::chrono::milliseconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done_) {
            if (std::chrono::steady_clock::now() >= end) {
                // Opens only while a reader has the pipe open, without waiting itself.
                const int fd = ::open(pipe_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    released_ = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    const QByteArray pipe_;
    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};
