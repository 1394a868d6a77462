#!/usr/bin/env python3
"""Follows a game server's log beside the real Tavik and checks, on the screen, that each
pickup the log writes starts its row within the limit, that the match clock starts with the
match and stops at its Exit, and that the pickups Tavik must ignore leave the board as it was.
The rows' countdowns and the clock are read from the X screen every few milliseconds, so what
a row showed just before a line came is known.

usage: server_log_watch.py LOG MAPFILE SECONDS LIMIT_MS ACTIVE IDLE CLOCK STATUS ROW...
  LOG      the server's log (waited for); MAPFILE the map Tavik shows
  ACTIVE   "R,G,B" of a counting row (ActiveTimerColor); IDLE of an idle one
  CLOCK, STATUS, ROW...   "X,Y,W,H" screen rectangles: the clock, its status, each row's
           countdown in the order of the map file
Prints one line per check and the arrival-to-screen times; exits 1 at the first failure.
"""
import os
import sys
import time

from xscreen import Screen

# The game's classnames of the map files' icon codes (docs/map-files.md).
CLASSNAMES = {
    "QUAD": "item_quad", "REGEN": "item_regen", "HASTE": "item_haste", "BS": "item_enviro",
    "INVIS": "item_invis", "FLIGHT": "item_flight", "RA": "item_armor_body",
    "YA": "item_armor_combat", "MH": "item_health_mega", "25H": "item_health",
    "50H": "item_health_large", "MEDKIT": "holdable_medkit", "BFG": "weapon_bfg",
    "GL": "weapon_grenadelauncher", "LG": "weapon_lightning", "MG": "weapon_machinegun",
    "RL": "weapon_rocketlauncher", "RG": "weapon_railgun", "PG": "weapon_plasmagun",
    "SG": "weapon_shotgun",
}


def fail(message):
    print("FAIL " + message, flush=True)
    sys.exit(1)


def map_rows(path):
    rows = []
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").replace("\r", "\n").split("\n"):
            line = raw.strip()
            if not line or line.startswith("#") or line.startswith(":"):
                continue
            word = line.upper().split()[0]
            code = word[4:] if word.startswith("ICO_") else ""
            try:
                respawn = float(line.rsplit(":", 1)[1]) if ":" in line else 0.0
            except ValueError:
                respawn = 0.0
            rows.append((CLASSNAMES.get(code), line, respawn))
    return rows


def main():
    log, mapfile, seconds, limit_ms = sys.argv[1], sys.argv[2], float(sys.argv[3]), \
        float(sys.argv[4])
    active = tuple(int(v) for v in sys.argv[5].split(","))
    rect = lambda text: tuple(int(v) for v in text.split(","))
    clock, status = rect(sys.argv[7]), rect(sys.argv[8])
    row_rects = [rect(a) for a in sys.argv[9:]]
    rows = map_rows(mapfile)
    if len(rows) != len(row_rects):
        fail("%d rows in %s, %d rectangles given" % (len(rows), mapfile, len(row_rects)))
    screen = Screen()
    end = time.time() + seconds

    def counting(i):
        return screen.count(row_rects[i], active) >= 8

    # Each row's state before the line being read: True while it counts.
    seen = [counting(i) for i in range(len(rows))]
    if any(seen):
        fail("a row counts before the server's first line")
    while not os.path.exists(log):
        if time.time() > end:
            fail("no log %s" % log)
        time.sleep(0.005)

    data, offset = b"", 0
    phase = "none"  # "warmup", "pending" (a game begun), "match", "ended"
    init_at = None
    delays, ignored, warmup_checked = [], 0, 0
    # When each row was seen to start. Tavik takes a row for free once its countdown reads
    # 00:00, while it may still flash in the active colour: what a row is, as a pickup finds
    # it, is told by its respawn time, not by its colour. A line within this many seconds of a
    # row's end may find it either way, and either row may start.
    started_at = [None] * len(rows)
    edge = 0.3

    def state(i, t):
        if started_at[i] is None:
            return "free"
        left = started_at[i] + rows[i][2] - t
        return "taken" if left > edge else "free" if left < -edge else "either"
    exit_seen = False
    clock_started_at = None
    clock_before = screen.pixels(clock)
    # The rows' states as sampled, with the time of each sample: Tavik may show a line's
    # effect before this script reads the line, so what a row showed before the line was
    # written is taken from the samples before the file's change time.
    history = []
    while time.time() < end:
        sampled = time.time()
        history.append((sampled, [counting(i) for i in range(len(rows))]))
        del history[:-400]
        with open(log, "rb") as f:
            f.seek(offset)
            chunk = f.read()
            written = os.fstat(f.fileno()).st_mtime_ns / 1e9
        offset += len(chunk)
        data += chunk
        if chunk:
            earlier = [states for t, states in history if t < written]
            seen = list(earlier[-1] if earlier else history[0][1])
        # A line's arrival is when it was written (the file's change time): the latency
        # measured is the whole of it, from the server's write to the screen.
        arrived = min(written, time.time()) if chunk else time.time()
        while b"\n" in data:
            line, data = data.split(b"\n", 1)
            text = line.decode("latin-1").rstrip("\r")
            event = text.strip().split(" ", 1)[1] if " " in text.strip() else ""
            if event.startswith("InitGame:"):
                phase, init_at = "pending", arrived
                clock_before = screen.pixels(clock)
            elif event.startswith("Warmup:"):
                phase, init_at = "warmup", None
                print("warm-up begins", flush=True)
            elif event.startswith("Exit:"):
                if phase != "match":
                    fail("Exit came before the match began")
                time.sleep(0.2)
                frozen = screen.pixels(clock)
                if screen.count(status, (255, 255, 255)) < 8:
                    fail("0.2 s after \"%s\" the status shows no \"Match Ended\"" % event)
                time.sleep(1.2)
                if screen.pixels(clock) != frozen:
                    fail("the match clock still runs after \"%s\"" % event)
                print("ok   \"%s\": the clock stopped, \"Match Ended\" within 0.2 s" % event,
                      flush=True)
                exit_seen = True
                break
            elif event.startswith("Item:"):
                parts = event.split()
                classname = parts[2] if len(parts) == 3 else None
                mine = [i for i, (c, _, _) in enumerate(rows) if c and c == classname]
                if not mine:
                    continue
                before = [state(i, arrived) for i in mine]
                if phase == "pending":
                    # A pickup tells that no warm-up follows: the match has begun.
                    phase = "match"
                if phase in ("warmup", "none"):
                    time.sleep(0.15)
                    if any(counting(i) for i in range(len(rows))):
                        fail("a pickup in the warm-up (%s) started a row" % classname)
                    warmup_checked += 1
                    continue
                if all(b == "taken" for b in before):
                    # A dropped item: its rows stay as they were.
                    # Tavik ignores it; a start would show the active colour they show
                    # already, so only the unit tests tell the two apart.
                    ignored += 1
                    continue
                # The first free row starts; up to it, a row at its end may start instead.
                first_free = before.index("free") if "free" in before else len(before)
                targets = [mine[k] for k in range(min(first_free + 1, len(mine)))
                           if before[k] != "taken"]
                # A row that is not counting on the screen before the line must come on; a
                # row still flashing its 00:00 in the active colour cannot be told apart.
                while not any(counting(t) for t in targets):
                    if (time.time() - arrived) * 1000 > limit_ms:
                        fail("row %d (%s) did not start within %d ms of \"%s\"" %
                             (targets[0] + 1, rows[targets[0]][1], limit_ms, text.strip()))
                    time.sleep(0.001)
                delay = (time.time() - arrived) * 1000
                target = next(t for t in targets if counting(t))
                delays.append(delay)
                seen[target] = True
                started_at[target] = arrived
                print("ok   row %d (%s) started %.1f ms after \"%s\"" %
                      (target + 1, rows[target][1], delay, text.strip()), flush=True)
        if exit_seen:
            break
        if init_at is not None and phase in ("pending", "match"):
            # The game without a warm-up: its clock starts within the second Tavik waits to
            # know that no warm-up follows.
            if screen.pixels(clock) != clock_before:
                clock_started_at = time.time()
                phase = "match"
                print("ok   the match clock started %.0f ms after the match's InitGame" %
                      ((clock_started_at - init_at) * 1000), flush=True)
                init_at = None
            elif time.time() - init_at > 1.6:
                fail("the match clock did not start within 1.6 s of the InitGame")
        time.sleep(0.002)
    if not exit_seen:
        fail("no Exit within %.0f s" % seconds)
    if not delays:
        fail("no pickup started a row")
    if clock_started_at is None:
        fail("the match clock never started")
    delays.sort()
    median = delays[len(delays) // 2]
    p99 = delays[min(len(delays) - 1, int(len(delays) * 0.99))]
    print("rows started: %d (median %.1f ms, 99th percentile %.1f ms, most %.1f ms); "
          "dropped pickups ignored: %d; warm-up pickups ignored: %d" %
          (len(delays), median, p99, delays[-1], ignored, warmup_checked), flush=True)


if __name__ == "__main__":
    main()
