#pragma once

#include <QString>

namespace platform
{

// Picks the window system before QApplication is created. A Wayland client cannot place its
// window, keep it above others or move it by itself, so when both a Wayland display and an X
// display (XWayland) can be reached, Tavik runs on the X display: it adds "-platform
// xcb;wayland" to the arguments Qt reads (Qt takes them out again; Wayland stays as the
// fallback should the X display go away meanwhile). A platform the user names, in
// QT_QPA_PLATFORM or with -platform, is left alone, and so is a session with one display only.
// The arguments are changed in place; the new array lives as long as the program.
void choosePlatform(int& argc, char**& argv);

// Whether the user named a window system: QT_QPA_PLATFORM set and not empty, or -platform
// (or --platform) among the arguments.
bool userChosePlatform(int argc, char** argv);

// Whether a Wayland compositor answers: WAYLAND_SOCKET handed down, or the socket
// WAYLAND_DISPLAY names (wayland-0 when unset; under XDG_RUNTIME_DIR unless absolute) accepts
// a connection.
bool waylandDisplayReachable();

// Whether the X server DISPLAY names accepts a connection.
bool xDisplayReachable();

// Why no window can be shown, read before QApplication is made (Qt would end the program
// with an abort): the display names as the user set them, when every window system asked
// for, or the X and Wayland displays Qt would try itself, cannot be reached. Empty when one
// can, and when the user names another window system (offscreen, vnc ...) or an X display
// with -display, which Qt then checks itself.
QString displayProblem(int argc, char** argv);

// Whether a window learns where it is on the screen. A Wayland compositor places windows
// itself and never tells a client where they are.
bool windowPositionsKnown();

} // namespace platform
