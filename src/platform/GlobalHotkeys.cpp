#include "platform/GlobalHotkeys.h"

#include "platform/PlatformHotkeys.h"
#ifdef TAVIK_HAVE_DBUS
#include "platform/PlatformChoice.h"
#include "platform/PortalGlobalHotkeys.h"

#include <QDBusConnection>
#include <QFileInfo>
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

#ifdef TAVIK_HAVE_DBUS
// The portal's keys, where a session bus is known: named in the environment, or the socket
// a systemd session keeps for it. Without one the D-Bus library would start a bus of its own
// (dbus-launch) that outlives the program.
std::unique_ptr<GlobalHotkeys> portalHotkeys()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
            return nullptr;
    }
    return createPortalHotkeys(QDBusConnection::sessionBus());
}
#endif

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
        if (std::unique_ptr<GlobalHotkeys> keys = portalHotkeys())
            return keys;
#endif
    if (std::unique_ptr<GlobalHotkeys> keys = createPlatformHotkeys())
        return keys;
#ifdef TAVIK_HAVE_DBUS
    if (!wayland)
        if (std::unique_ptr<GlobalHotkeys> keys = portalHotkeys())
            return keys;
#endif
    return std::make_unique<NoGlobalHotkeys>();
}

} // namespace platform
