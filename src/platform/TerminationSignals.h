#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform
{

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C, a closed terminal) delivered as a Qt
// signal on the event loop, so the program can end as a close of its window does instead of
// ending at once. The handler only writes the signal's number into a pipe that the event loop
// watches; nothing else runs inside it.
//
// One instance at a time; the destructor puts the previous handlers back. A signal that was
// ignored when the instance was made (a program started with nohup) stays ignored.
//
// Windows has no such signals: there a console's Ctrl+C, Ctrl+Break and close arrive through
// SetConsoleCtrlHandler as SIGINT, SIGBREAK and SIGTERM (WinTerminationSignals.cpp), and the
// end of the session reaches a window program as WM_ENDSESSION, which Qt turns into
// QGuiApplication::commitDataRequest.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe (on Windows the console handler) could not be set up; the signals
    // then keep their usual effect.
    bool isActive() const { return active_; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    struct Previous;
    std::unique_ptr<Previous> previous_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};

} // namespace platform
