#include "platform/PlatformChoice.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <vector>
#ifdef TAVIK_HAVE_XCB
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#endif

namespace platform
{

namespace
{
// The X display first; Qt tries the next plugin when one cannot start.
char PlatformOption[] = "-platform";
char XThenWayland[] = "xcb;wayland";

bool acceptsConnection(const QByteArray& socketPath)
{
#ifndef TAVIK_HAVE_XCB
    // Only the desktops with X11 and Wayland side by side have the choice to make.
    Q_UNUSED(socketPath);
    return false;
#else
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.isEmpty() || std::size_t(socketPath.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // A full backlog still means a compositor is there.
    const bool reached = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return reached;
#endif
}
} // namespace

bool userChosePlatform(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

bool waylandDisplayReachable()
{
    // A compositor that started us may hand down a connected socket instead of a name.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = "wayland-0";
    if (name.startsWith('/'))
        return acceptsConnection(name);
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty())
        return false;
    return acceptsConnection(runtimeDir + '/' + name);
}

bool xDisplayReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
#ifdef TAVIK_HAVE_XCB
    // libxcb reads every form of DISPLAY and the authority file, as Qt's own connection will.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
#else
    return false;
#endif
}

bool windowPositionsKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString displayProblem(int argc, char** argv)
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    // The desktop is the window system itself: there is no display to reach or to miss (and a
    // DISPLAY handed down by a compatibility layer names one the program does not use).
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return {};
#else
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        if ((std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) &&
            i + 1 < argc)
            platforms = argv[i + 1];
        else if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            return {};
    }
    // Qt tries the names in turn, each perhaps with options after a colon.
    bool x = platforms.isEmpty();
    bool wayland = platforms.isEmpty();
    for (const QByteArray& entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').front().trimmed();
        if (name.isEmpty())
            continue;
        if (name == "xcb")
            x = true;
        else if (name.startsWith("wayland"))
            wayland = true;
        else
            return {};
    }
    if ((x && xDisplayReachable()) || (wayland && waylandDisplayReachable()))
        return {};
    QStringList names;
    if (x && !qEnvironmentVariableIsEmpty("DISPLAY"))
        names << QString::fromLocal8Bit(qgetenv("DISPLAY"));
    if (wayland && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        names << QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY"));
    const QString which = names.isEmpty()
                              ? QStringLiteral("(neither DISPLAY nor WAYLAND_DISPLAY is set)")
                              : names.join(QStringLiteral(" or "));
    return QStringLiteral("cannot open the display %1: set DISPLAY or run it from a desktop "
                          "session")
        .arg(which);
#endif
}

void choosePlatform(int& argc, char**& argv)
{
    if (argc < 1 || userChosePlatform(argc, argv) || !waylandDisplayReachable() ||
        !xDisplayReachable())
        return;
    // Right after the program's name, so the choice comes before any argument of our own.
    static std::vector<char*> arguments;
    arguments.assign(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, {PlatformOption, XThenWayland});
    arguments.push_back(nullptr);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
}

} // namespace platform
