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
import sys
import time

from xscreen import Screen


def main():
    seconds, out = float(sys.argv[1]), sys.argv[2]
    regions = []
    for arg in sys.argv[3:]:
        name, rect = arg.split("=")
        regions.append((name, [int(v) for v in rect.split(",")]))

    screen = Screen()

    shown = {}
    changes = []
    end = time.time() + seconds
    while True:
        for name, rect in regions:
            pixels = screen.pixels(rect)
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
