#!/usr/bin/env python3
"""Watches rectangles of the X screen and writes the wall-clock time of every change of what
they show: a much finer clock of the screen than screenshots (one read of a small rectangle
takes well under a millisecond, so a change is seen within about 2 ms of the X server
showing it).

usage: screen_changes.py SECONDS OUT NAME=X,Y,W,H ...   (pixels of the screen; DISPLAY names
       the X server)
OUT gets one line per change, "NAME TIME", TIME in seconds since the epoch; the first line of
each rectangle is what it showed when the watch began. The file is written when the watch
ends.
"""
import ctypes
import ctypes.util
import sys
import time


class XImage(ctypes.Structure):
    # The leading members of Xlib's XImage, up to the ones read here.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
    ]


def main():
    seconds, out = float(sys.argv[1]), sys.argv[2]
    regions = []
    for arg in sys.argv[3:]:
        name, rect = arg.split("=")
        regions.append((name, [int(v) for v in rect.split(",")]))

    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("screen_changes.py: cannot open the X display")
    root = x11.XDefaultRootWindow(display)
    all_planes, z_pixmap = 0xFFFFFFFF, 2

    def grab(rect):
        x, y, w, h = rect
        image = x11.XGetImage(display, root, x, y, w, h, all_planes, z_pixmap)
        if not image:
            sys.exit("screen_changes.py: cannot read the screen at %s" % rect)
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        x11.XDestroyImage(image)
        return data

    shown = {}
    changes = []
    end = time.time() + seconds
    while True:
        for name, rect in regions:
            pixels = grab(rect)
            now = time.time()
            if shown.get(name) != pixels:
                shown[name] = pixels
                changes.append("%s %.6f" % (name, now))
        if time.time() >= end:
            break
        time.sleep(0.0005)
    with open(out, "w") as f:
        f.write("\n".join(changes) + "\n")


if __name__ == "__main__":
    main()
