"""Reads rectangles of the X screen straight from the X server (libX11's XGetImage through
ctypes): one read of a small rectangle takes well under a millisecond, a much finer clock of
the screen than screenshots. Shared by the end-to-end checks that watch the screen."""
import ctypes
import ctypes.util
import os
import sys


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class Screen:
    def __init__(self):
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x11 = x11
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display %s" % os.environ.get("DISPLAY", ""))
        self.root = x11.XDefaultRootWindow(self.display)

    def pixels(self, rect):
        x, y, w, h = rect
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            sys.exit("cannot read the screen at %s" % (rect,))
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        self.x11.XDestroyImage(image)
        return data

    def count(self, rect, rgb, tol=40):
        """Pixels of a colour (32-bit BGRX pixels, as Xvfb's 24-bit screen has)."""
        data = self.pixels(rect)
        r, g, b = rgb
        n = 0
        for i in range(0, len(data) - 3, 4):
            if abs(data[i + 2] - r) <= tol and abs(data[i + 1] - g) <= tol and \
                    abs(data[i] - b) <= tol:
                n += 1
        return n
