#include "platform/OpenWeb.h"

#include <QDesktopServices>
#include <QUrl>

namespace
{
WebPageOpener& opener()
{
    static WebPageOpener value;
    return value;
}
} // namespace

void OpenWebPage(const QString& address)
{
    if (opener()) {
        opener()(address);
        return;
    }
    // The desktop picks the browser; the address never goes through a shell.
    QDesktopServices::openUrl(QUrl(address));
}

void setWebPageOpener(WebPageOpener replacement)
{
    opener() = std::move(replacement);
}
