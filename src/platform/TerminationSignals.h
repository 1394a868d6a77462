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
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe could not be made; the signals then keep their usual effect.
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    struct Previous;
    std::unique_ptr<Previous> previous_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
