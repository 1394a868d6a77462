// The console's Ctrl+C, Ctrl+Break and close for the program on Windows, delivered as
// TerminationSignals::received with the C library's numbers for them.
#include "platform/TerminationSignals.h"

#ifdef _WIN32

#include <QMetaObject>
#include <csignal>
#include <mutex>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform
{

namespace
{
// The instance the handler posts to, null while none is installed; the lock keeps the
// destructor from running while the handler's thread posts.
std::mutex currentLock;
TerminationSignals* current = nullptr;

// The system runs this on a thread of its own, so it only posts to the event loop.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    int signalNumber = 0;
    switch (event) {
    case CTRL_C_EVENT:
        signalNumber = SIGINT;
        break;
    case CTRL_BREAK_EVENT:
        signalNumber = SIGBREAK;
        break;
    case CTRL_CLOSE_EVENT:
        signalNumber = SIGTERM;
        break;
    default:
        // Log-off and shut-down reach a window program as WM_ENDSESSION.
        return FALSE;
    }
    {
        const std::lock_guard<std::mutex> lock(currentLock);
        if (current == nullptr)
            return FALSE;
        TerminationSignals* instance = current;
        QMetaObject::invokeMethod(
            instance, [instance, signalNumber] { emit instance->received(signalNumber); },
            Qt::QueuedConnection);
    }
    // The system ends the process as soon as the handler returns from a close; the wait
    // gives the event loop the time to save, and ends with the process when it is done.
    if (event == CTRL_CLOSE_EVENT)
        Sleep(4000);
    return TRUE;
}
} // namespace

struct TerminationSignals::Previous {
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    const std::lock_guard<std::mutex> lock(currentLock);
    if (current != nullptr || !SetConsoleCtrlHandler(onConsoleEvent, TRUE))
        return;
    current = this;
    active_ = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!isActive())
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    const std::lock_guard<std::mutex> lock(currentLock);
    current = nullptr;
}

void TerminationSignals::readPipe() {}

} // namespace platform

#endif // _WIN32
