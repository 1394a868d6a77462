#!/usr/bin/env python3
"""Checks a match log of Tavik against the match that was played and against the screen.

usage: check_match_log.py LOG.csv SCREEN DURATION EVENT...
  SCREEN     the changes of the match clock's rectangle ("clock TIME" lines of
             screen_changes.py), watched from before the start to after the end
  DURATION   the match length in seconds; the clock counts down from it
  EVENT      the events played, in order: "match started", "started:FAST", ...

The log must hold its header and exactly these events, in this order, each with its row's
name; and each match-clock reading must be what the screen showed within 30 ms of the line's
wall-clock time. What the screen showed is counted from the clock's changes: every change is
one tick down, except the look a pause or a resume gives the clock, which follows their lines
within 30 ms.
"""
import csv
import datetime
import sys

SLACK = 0.03


def minutes(seconds):
    return "%02d:%02d" % (seconds // 60, seconds % 60)


def main():
    log_path, screen_path, duration = sys.argv[1], sys.argv[2], int(sys.argv[3])
    expected = sys.argv[4:]
    with open(log_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != ["time", "match clock", "row", "item", "event"]:
        sys.exit("no header: %r" % rows[:1])
    lines = []
    for time_text, clock, row, item, event in rows[1:]:
        at = datetime.datetime.strptime(time_text, "%Y-%m-%d %H:%M:%S.%f").timestamp()
        lines.append((at, clock, row, item, event))
    played = [e if not item else "%s:%s" % (e, item) for _, _, _, item, e in lines]
    if played != expected:
        sys.exit("the log holds\n  %s\nnot the events played\n  %s" % (played, expected))

    changes = []
    with open(screen_path) as f:
        for line in f:
            name, t = line.split()
            if name == "clock":
                changes.append(float(t))
    changes = changes[1:]  # the first line is what the clock showed when the watch began
    looks = [at for at, _, _, _, e in lines if e in ("match started", "match paused",
                                                     "match resumed")]
    ticks = [t for t in changes if not any(0 <= t - at <= SLACK for at in looks)]

    def shown(t):
        return minutes(duration - sum(1 for tick in ticks if tick <= t))

    for at, clock, row, item, event in lines:
        around = {shown(at - SLACK), shown(at + SLACK)}
        if clock not in around:
            sys.exit("%s %s at %.3f: the log reads %s, the screen showed %s"
                     % (event, item, at, clock, " or ".join(sorted(around))))
        print("%-14s %-5s %s  (screen %s)" % (event, item, clock, "/".join(sorted(around))))


if __name__ == "__main__":
    main()
