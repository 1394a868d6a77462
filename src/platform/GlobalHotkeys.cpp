#include "platform/GlobalHotkeys.h"

#include "platform/PlatformHotkeys.h"
#ifdef TAVIK_HAVE_DBUS
#include "platform/PlatformChoice.h"
#include "platform/PortalGlobalHotkeys.h"

#include <QDBusConnection>
#endif

namespace platform
{

namespace
{

// Where the platform has no global keys: nothing is taken, every grab says so.
class NoGlobalHotkeys : public GlobalHotkeys
{
public:
    Grab grab(int, QKeyCombination) override { return Grab::Unavailable; }
    void releaseAll() override {}
};

} // namespace

#if !defined(_WIN32) && !defined(TAVIK_HAVE_XCB)
std::unique_ptr<GlobalHotkeys> createPlatformHotkeys()
{
    return nullptr;
}
#endif

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
#ifdef TAVIK_HAVE_DBUS
    const bool wayland = waylandDisplayReachable();
    if (wayland)
        if (std::unique_ptr<GlobalHotkeys> keys =
                createPortalHotkeys(QDBusConnection::sessionBus()))
            return keys;
#endif
    if (std::unique_ptr<GlobalHotkeys> keys = createPlatformHotkeys())
        return keys;
#ifdef TAVIK_HAVE_DBUS
    if (!wayland)
        if (std::unique_ptr<GlobalHotkeys> keys =
                createPortalHotkeys(QDBusConnection::sessionBus()))
            return keys;
#endif
    return std::make_unique<NoGlobalHotkeys>();
}

} // namespace platform
