#pragma once

#include <QObject>

class frmMain;
namespace platform
{
class DialogService;
}

// Closes the main window for a request from outside it: a termination signal or the end of
// the desktop session. It exists before the window does, since start-up can show a box (a
// settings file it cannot read) while the window is still being built: a request then
// dismisses the box at once and closes the window as soon as it is built.
class OutsideClose : public QObject
{
    Q_OBJECT
public:
    explicit OutsideClose(platform::DialogService& dialogs, QObject* parent = nullptr);

    // The window is built; a request that came while it was being built closes it now.
    void windowBuilt(frmMain& window);

    // Whether a request came: the window is closed, or closes as soon as it is built. The
    // program must not start its main event loop then, which would wait for good.
    bool requested() const { return requested_; }

public slots:
    void request();

private:
    platform::DialogService& dialogs_;
    frmMain* window_ = nullptr;
    bool requested_ = false;
};
