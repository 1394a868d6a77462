#include "app/OutsideClose.h"

#include "app/frmMain.h"
#include "platform/Dialogs.h"

OutsideClose::OutsideClose(platform::DialogService& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs)
{
}

void OutsideClose::windowBuilt(frmMain& window)
{
    window_ = &window;
    if (requested_)
        window_->closeFromOutside();
}

void OutsideClose::request()
{
    requested_ = true;
    if (window_)
        window_->closeFromOutside();
    else
        // Lets start-up run to its end without waiting on a box; the close follows it.
        dialogs_.shutDown();
}
