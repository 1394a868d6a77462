#!/usr/bin/env python3
"""Shows a desktop panel along the bottom edge of the screen, as a task bar does: a dock
window that reserves its rows (_NET_WM_STRUT_PARTIAL), so that a window manager takes them
off the screen's available area (_NET_WORKAREA). Prints the panel's window id once it is
mapped and stays until it is killed.

usage: dock_panel.py HEIGHT   (DISPLAY names the X server)
"""
import ctypes
import ctypes.util
import signal
import sys
import time

XA_ATOM = 4
XA_CARDINAL = 6
PROP_MODE_REPLACE = 0
US_POSITION = 1 << 0
US_SIZE = 1 << 1


class SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long)] + [(n, ctypes.c_int) for n in (
        "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
        "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x",
        "max_aspect_y", "base_width", "base_height", "win_gravity")]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    height = int(sys.argv[1])
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XRootWindow.restype = ctypes.c_ulong
    x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_void_p, ctypes.c_int]
    x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    x11.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(SizeHints)]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("dock_panel.py: cannot open the display")
    screen = x11.XDefaultScreen(display)
    width = x11.XDisplayWidth(display, screen)
    top = x11.XDisplayHeight(display, screen) - height
    root = x11.XRootWindow(display, screen)
    window = x11.XCreateSimpleWindow(display, root, 0, top, width, height, 0, 0, 0x404040)
    x11.XStoreName(display, window, b"panel")
    # Its place is the user's choice: the window manager keeps it there.
    hints = SizeHints(flags=US_POSITION | US_SIZE, x=0, y=top, width=width, height=height)
    x11.XSetWMNormalHints(display, window, ctypes.byref(hints))

    def atom(name):
        return x11.XInternAtom(display, name, 0)

    dock = (ctypes.c_ulong * 1)(atom(b"_NET_WM_WINDOW_TYPE_DOCK"))
    x11.XChangeProperty(display, window, atom(b"_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                        PROP_MODE_REPLACE, dock, 1)
    # left, right, top, bottom, then the start and end of each along its edge
    strut = (ctypes.c_ulong * 12)(0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1)
    x11.XChangeProperty(display, window, atom(b"_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                        PROP_MODE_REPLACE, strut, 12)
    x11.XChangeProperty(display, window, atom(b"_NET_WM_STRUT"), XA_CARDINAL, 32,
                        PROP_MODE_REPLACE, strut, 4)
    x11.XMapWindow(display, window)
    x11.XSync(display, 0)
    print(hex(window), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        time.sleep(60)


if __name__ == "__main__":
    main()
