#include "platform/OpenWeb.h"

#include <QDesktopServices>
#include <QUrl>

void OpenWebPage(const QString& address)
{
    // The desktop picks the browser; the address never goes through a shell.
    QDesktopServices::openUrl(QUrl(address));
}
