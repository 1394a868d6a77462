#!/usr/bin/env bash
# The team view in a real browser: the real Tavik under Xvfb serves its board on 127.0.0.1;
# Debian's Chromium, headless, opens "/" and "/overlay" and is read through its DevTools
# protocol (team_view_check.py) while xdotool clicks the window: every row, the clock and the
# status read what the window reads, each change shows within 50 ms (median), the overlay is
# transparent, a reload mid-match shows the same board. Then, on 127.0.0.1 only and bounded:
# 64 clients and a 65th refused, 1000 malformed requests, a client that stops reading; the
# window stays responsive throughout. Chromium runs as root with --no-sandbox here alone.
# About 1 minute.
#
# usage: tests/e2e/team_view.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=team_view
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_need chromium /usr/bin/python3
/usr/bin/python3 -c 'import websocket' 2>/dev/null ||
    e2e_fail "python3-websocket is missing (scripts/setup.sh --test installs it)"
e2e_start "${1:-}"

# Free ports of the loopback address for Tavik and for Chromium's DevTools.
port=$(e2e_free_port)
devtools=$(e2e_free_port)
e2e_settings LastSeconds=3
printf '%s\r\n' '[TeamView]' 'Enabled=True' "Port=$port" >>"$E2E_PROGRAM/Tavik.ini"

url=$(cd "$E2E_PROGRAM" && ./Tavik --team-view-url)
[[ "$url" == "http://127.0.0.1:$port/" ]] || e2e_fail "--team-view-url printed '$url'"
e2e_pass "tavik --team-view-url prints $url"

e2e_launch
e2e_load_map dm6ish.txt
/usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('$url', timeout=5)" ||
    e2e_fail "nothing answers at $url"

chromium --headless=new --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
    --user-data-dir="$E2E_DIR/chromium" --remote-debugging-address=127.0.0.1 \
    --remote-debugging-port="$devtools" --remote-allow-origins="*" about:blank \
    >"$E2E_DIR/chromium.log" 2>&1 &
chromium_pid=$!
e2e_pids+=("$chromium_pid")
devtools_up() {
    /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$devtools/json/version', timeout=2)" 2>/dev/null
}
e2e_wait 30 devtools_up || {
    tail -n 20 "$E2E_DIR/chromium.log" >&2
    e2e_fail "Chromium's DevTools did not answer within 30 s"
}

# The centres of the clock's status and of the first rows' countdowns, on the screen.
centre() {
    local x y w h
    IFS=, read -r x y w h <<<"$(e2e_screen_rect "$@")"
    echo "$((x + w / 2)) $((y + h / 2))"
}
points=($(centre "${STATUS[@]}"))
for top in "${ROW_TOPS[@]:0:4}"; do
    points+=($(centre $(countdown "$top")))
done

/usr/bin/python3 "$E2E_HERE/team_view_check.py" "$port" "$devtools" "${points[@]}" \
    >"$E2E_DIR/check.out" 2>&1 || {
    status=$?
    cat "$E2E_DIR/check.out" >&2
    e2e_shot failed
    e2e_fail "the team view's check failed ($status); see $E2E_SHOT"
}
while IFS= read -r line; do
    case "$line" in
    "ok   "*) e2e_pass "${line#ok   }" ;;
    *) echo "$line" ;;
    esac
done <"$E2E_DIR/check.out"
kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended during the check"
e2e_shot 01-after
e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_finish
