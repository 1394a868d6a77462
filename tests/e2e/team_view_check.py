#!/usr/bin/python3
"""The team view in a real browser, and the server under load and faults.

Drives headless Chromium through its DevTools protocol (python3-websocket) and the real
Tavik window through xdotool, and checks:
  - the page shows every row of the window's board, and its clock, status and countdowns read
    what the window reads (its /state: the labels' own texts, or the absolute times taken
    from them), at many moments;
  - each click on the window shows in the page within LATENCY ms (median, from before the
    click was sent);
  - on a phone's width (360 px) every row fits;
  - the overlay's background is transparent and it has no scroll bars;
  - a page reloaded mid-match shows the same board;
  - 64 clients, then the 65th refused with 503; ~1000 malformed requests each get their status;
    the window stays responsive; a client that stops reading does not hold up the others.

usage: team_view_check.py PORT DEVTOOLS_PORT CLOCK_X CLOCK_Y ROW_X ROW_Y... (rows' centres)
"""

import json
import math
import socket
import statistics
import subprocess
import sys
import time
import urllib.request

import websocket

LATENCY_MS = 50

port = int(sys.argv[1])
devtools = int(sys.argv[2])
clock_xy = (int(sys.argv[3]), int(sys.argv[4]))
rows_xy = [(int(sys.argv[i]), int(sys.argv[i + 1])) for i in range(5, len(sys.argv), 2)]
base = "http://127.0.0.1:%d" % port


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def ok(text):
    print("ok   " + text, flush=True)


def now_ms():
    return time.time() * 1000.0


def state():
    with urllib.request.urlopen(base + "/state", timeout=5) as r:
        return json.load(r)


def minutes(s):
    return "%02d:%02d" % (s // 60, s % 60)


def window_texts(st, t):
    """What the window's labels read at time t, from its state."""
    c = st["clock"]
    if c["running"] and "zeroAt" in c:
        clock = minutes(max(0, math.ceil((c["zeroAt"] - t) / 1000)))
    elif c["running"] and "originAt" in c:
        clock = minutes(min(c["duration"], max(0, math.floor((t - c["originAt"]) / 1000))))
    else:
        clock = c["text"]
    rows = []
    for line in st["lines"]:
        if line["kind"] != "row":
            continue
        if line["counting"]:
            rows.append(minutes(max(0, math.ceil((line["backAt"] - t) / 1000))))
        else:
            rows.append(line["timer"])
    return {"clock": clock, "status": c["status"], "rows": rows,
            "names": [l["name"].strip() for l in st["lines"] if l["kind"] == "row"]}


class Page:
    def __init__(self, url):
        req = urllib.request.Request("http://127.0.0.1:%d/json/new?about:blank" % devtools,
                                     method="PUT")
        with urllib.request.urlopen(req, timeout=10) as r:
            target = json.load(r)
        self.ws = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=20,
                                              suppress_origin=True)
        self.next = 0
        self.call("Page.enable")
        self.navigate(url)

    def close(self):
        """Closes the page's tab, and with it its feed."""
        self.call("Page.close")
        self.ws.close()

    def call(self, method, **params):
        self.next += 1
        ident = self.next
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            m = json.loads(self.ws.recv())
            if m.get("id") == ident:
                if "error" in m:
                    fail("%s: %s" % (method, m["error"]))
                return m.get("result", {})

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in r:
            fail("page script: %s" % r["exceptionDetails"])
        return r["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)
        self.wait_board()

    def reload(self):
        self.call("Page.reload", ignoreCache=True)
        self.wait_board()

    def wait_board(self):
        end = time.time() + 15
        while time.time() < end:
            try:
                if self.eval("document.querySelectorAll('.row').length > 0"):
                    self.watch()
                    return
            except websocket.WebSocketTimeoutException:
                pass
            time.sleep(0.05)
        fail("the page showed no rows within 15 s")

    SNAPSHOT = """(() => ({
        clock: document.getElementById('clock').textContent,
        status: document.getElementById('status').textContent,
        rows: [...document.querySelectorAll('.row .timer')].map(e => e.textContent),
        names: [...document.querySelectorAll('.row .name')].map(e => e.textContent.trim())
    }))()"""

    def watch(self):
        # Each change of the board is stamped with this computer's clock as it happens.
        self.eval("""window.__changes = [];
            new MutationObserver(() => window.__changes.push([Date.now(), %s]))
                .observe(document.getElementById('board'),
                         {subtree: true, childList: true, characterData: true});
            true""" % self.SNAPSHOT)

    def snapshot(self):
        return self.eval(self.SNAPSHOT)

    def first_change(self, since, test, seconds=3):
        end = time.time() + seconds
        while time.time() < end:
            for stamp, snap in self.eval("window.__changes"):
                if stamp >= since and test(snap):
                    return stamp
            time.sleep(0.01)
        return None


def click(xy, button=1):
    subprocess.run(["xdotool", "mousemove", str(xy[0]), str(xy[1]), "click", str(button)],
                   check=True)


def compare_at_moments(page, count, what):
    """The page reads what the window reads, at moments away from a second's turn."""
    for _ in range(count):
        st = state()
        t = now_ms()
        # Away from the moment a counter turns: the two reads must see the same second.
        frac = [((l.get("backAt") or st["clock"].get("zeroAt") or t) - t) % 1000
                for l in st["lines"] if l["kind"] == "row" and l["counting"]]
        if "zeroAt" in st["clock"]:
            frac.append((st["clock"]["zeroAt"] - t) % 1000)
        if any(f < 120 or f > 880 for f in frac):
            time.sleep(0.3)
            continue
        want = window_texts(st, t)
        got = page.snapshot()
        if got != want:
            fail("%s: the page shows %s, the window %s" % (what, got, want))
        time.sleep(0.23)
    ok("%s: the page reads what the window reads" % what)


def main():
    page = Page(base + "/")
    first = state()
    snap = page.snapshot()
    want = window_texts(first, now_ms())
    if snap["names"] != want["names"]:
        fail("rows: page %s, window %s" % (snap["names"], want["names"]))
    ok("the page shows the window's %d rows" % len(want["names"]))
    compare_at_moments(page, 3, "before the match")

    # A phone held upright: every row fits the width, nothing scrolls sideways.
    page.call("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2,
              mobile=True)
    time.sleep(0.3)
    fit = page.eval("""(() => ({
        scroll: document.documentElement.scrollWidth,
        right: Math.max(...[...document.querySelectorAll('.row')]
                        .map(r => r.getBoundingClientRect().right)),
        timers: [...document.querySelectorAll('.row .timer')]
                .every(t => t.getBoundingClientRect().right <= innerWidth)
    }))()""")
    if fit["scroll"] > 360 or fit["right"] > 360 or not fit["timers"]:
        fail("on a phone's 360 px the board does not fit: %s" % fit)
    page.call("Emulation.clearDeviceMetricsOverride")
    ok("on a phone held upright (360 px) every row fits the width")

    latencies = []

    def timed_click(xy, test, what, button=1):
        t0 = now_ms()
        click(xy, button)
        stamp = page.first_change(t0, test)
        if stamp is None:
            fail("%s: the page did not change within 3 s" % what)
        latencies.append(stamp - t0)

    timed_click(clock_xy, lambda s: s["status"] == "", "the clock's start")
    for i, xy in enumerate(rows_xy[:4]):
        before = page.snapshot()["rows"][i]
        timed_click(xy, lambda s, i=i, b=before: s["rows"][i] != b, "row %d's start" % (i + 1))
        time.sleep(0.2)
    compare_at_moments(page, 8, "during the match")

    # A reload mid-match takes the whole state again.
    before = window_texts(state(), now_ms())
    page.reload()
    compare_at_moments(page, 3, "after a reload mid-match")
    if page.snapshot()["names"] != before["names"]:
        fail("after the reload the rows are not the window's")

    timed_click(rows_xy[0], lambda s: s["rows"][0] == "00:00", "row 1's reset", button=3)
    timed_click(clock_xy, lambda s: s["status"] == "Paused", "the clock's pause")
    compare_at_moments(page, 3, "paused")
    timed_click(clock_xy, lambda s: s["status"] == "", "the clock's resume")
    median = statistics.median(latencies)
    print("     click to page: median %.1f ms, max %.1f ms over %d changes"
          % (median, max(latencies), len(latencies)), flush=True)
    if median > LATENCY_MS:
        fail("a change takes %.1f ms to the page (median), over %d ms" % (median, LATENCY_MS))
    ok("changes show in the page within %d ms (median %.1f ms)" % (LATENCY_MS, median))

    # The overlay: transparent, no scroll bars, sized by its address.
    page.navigate(base + "/overlay?width=400&height=300")
    look = page.eval("""(() => ({
        html: getComputedStyle(document.documentElement).backgroundColor,
        body: getComputedStyle(document.body).backgroundColor,
        overflow: getComputedStyle(document.body).overflow,
        width: document.getElementById('board').getBoundingClientRect().width,
        height: document.getElementById('board').getBoundingClientRect().height,
        scrolls: document.documentElement.scrollHeight > innerHeight ||
                 document.documentElement.scrollWidth > innerWidth
    }))()""")
    if look["html"] != "rgba(0, 0, 0, 0)" or look["body"] != "rgba(0, 0, 0, 0)":
        fail("the overlay's background is %s / %s, not transparent" % (look["html"], look["body"]))
    if look["overflow"] != "hidden" or look["scrolls"]:
        fail("the overlay scrolls: %s" % look)
    if abs(look["width"] - 400) > 1 or abs(look["height"] - 300) > 1:
        fail("the overlay is %s x %s, not 400 x 300" % (look["width"], look["height"]))
    ok("the overlay is transparent, 400 x 300, without scroll bars")
    compare_at_moments(page, 2, "in the overlay")
    page.close()
    load_and_faults()


def request(raw, timeout=5):
    """Sends a request on a connection of its own and reads the answer, head and body (by its
    Content-Length), then closes, as a browser does with "Connection: close"."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    try:
        s.sendall(raw)
        data = b""
        while True:
            end = data.find(b"\r\n\r\n")
            if end >= 0:
                length = 0
                for line in data[:end].split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        length = int(value)
                if len(data) >= end + 4 + length:
                    return data
            try:
                part = s.recv(65536)
            except (socket.timeout, ConnectionResetError):
                return data
            if not part:
                return data
            data += part
    finally:
        s.close()


def status_of(answer):
    return int(answer[9:12]) if answer.startswith(b"HTTP/1.1 ") else 0


def open_feed():
    ws = websocket.create_connection("ws://127.0.0.1:%d/feed" % port, timeout=5)
    first = json.loads(ws.recv())
    if first.get("type") != "state":
        fail("a feed's first message is not the state")
    return ws


def responsive(feed, what):
    """The window answers a click at once: the clock pauses and resumes, told on the feed."""
    for event in ("matchPaused", "matchResumed"):
        # Apart, so the two clicks are not taken for a double click.
        time.sleep(0.6)
        t0 = time.time()
        click(clock_xy)
        feed.settimeout(1)
        while True:
            try:
                m = json.loads(feed.recv())
            except websocket.WebSocketTimeoutException:
                fail("%s: the window took over 1 s to answer a click" % what)
            if any(e.get("event") == event for e in m.get("events", [])):
                break
        if time.time() - t0 > 1:
            fail("%s: the window took over 1 s to answer a click" % what)
    ok("%s: the window answers a click at once" % what)


def load_and_faults():
    # The browser's connections have gone: Chromium opens spare ones that carry no request,
    # which the server closes after its 10 s deadline.
    time.sleep(11)
    feeds = []
    for i in range(64):
        try:
            feeds.append(open_feed())
        except websocket.WebSocketBadStatusException as e:
            fail("client %d of 64 refused: %s" % (i + 1, e))
    answer = request(b"GET /state HTTP/1.1\r\nHost: x\r\n\r\n")
    if status_of(answer) != 503:
        fail("the 65th client got %r, not 503" % answer[:40])
    ok("64 clients, the 65th refused with 503")
    responsive(feeds[0], "with 64 clients")
    for ws in feeds[1:]:
        ws.close()
    time.sleep(0.5)

    cases = [
        (b"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405),
        (b"DELETE /state HTTP/1.1\r\n\r\n", 405),
        (b"GET / HTTP/1.1\r\nX: " + b"a" * 9000 + b"\r\n\r\n", 431),
        (b"GET /../../etc/passwd HTTP/1.1\r\n\r\n", 404),
        (b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n", 404),
        (b"GET /icons/..%2fstate HTTP/1.1\r\n\r\n", 404),
        (b"GET /\x00 HTTP/1.1\r\n\r\n", 400),
        (b"GET / HTTP/1.1\r\nX: a\x00b\r\n\r\n", 400),
        (b"GARBAGE\r\n\r\n", 400),
        (b"GET /?t=guess HTTP/1.1\r\n\r\n", 200),  # local: no token is asked
        (b"GET /feed HTTP/1.1\r\n\r\n", 400),
        # Another site's page in the coach's browser, or a name of its own pointed at 127.0.0.1.
        (b"GET /feed HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://evil.example\r\n"
         b"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n", 403),
        (b"GET /state HTTP/1.1\r\nHost: evil.example\r\n\r\n", 403),
    ]
    t0 = time.time()
    count = 0
    for n in range(1000):
        raw, want = cases[n % len(cases)]
        got = status_of(request(raw))
        if got != want:
            fail("%r got %d, not %d" % (raw[:40], got, want))
        count += 1
    ok("%d malformed requests, each with its status, in %.1f s" % (count, time.time() - t0))
    responsive(feeds[0], "after the malformed requests")

    reader = feeds[0]
    reader.settimeout(2)

    def change_times(count):
        """From a click on a row to its change on the reader's feed, for each of count clicks."""
        waits = []
        for i in range(count):
            # Apart, so no two clicks make a double click.
            time.sleep(0.45)
            t1 = now_ms()
            click(rows_xy[(i // 2) % len(rows_xy)], 1 if i % 2 == 0 else 3)
            while True:
                m = json.loads(reader.recv())
                if m.get("type") == "change" and m.get("events"):
                    break
            waits.append(now_ms() - t1)
        return statistics.median(waits)

    alone = change_times(10)
    # A client that stops reading: its socket fills while the others still get each change.
    stuck = socket.create_connection(("127.0.0.1", port))
    stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    stuck.sendall(b"GET /feed HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
    beside = change_times(10)
    stuck.close()
    if beside > alone * 1.5 + 10:
        fail("beside a client that does not read, a change took %.1f ms (median), %.1f ms "
             "without it" % (beside, alone))
    ok("a client that stops reading holds up no other (median %.1f ms, %.1f ms without it)"
       % (beside, alone))
    responsive(reader, "at the end")
    reader.close()


main()
