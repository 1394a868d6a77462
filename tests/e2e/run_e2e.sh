#!/usr/bin/env bash
# The real Tavik window under Xvfb, driven from outside with xdotool: its size and place from
# the settings file, the launch counter, a map loaded through the menu and Qt's file dialog,
# the match started and an item timed by clicks, the colours on a screenshot, and the settings
# written when the window is closed.
#
# usage: tests/e2e/run_e2e.sh BUILD_DIR    (the folder that holds the built Tavik)
# E2E_SHOTS=DIR keeps the screenshots there (default BUILD_DIR/e2e-shots); E2E_WM=none runs
# without a window manager; E2E_DISPLAY=N picks the X display (default: the first free one);
# E2E_SCALE=F runs at QT_SCALE_FACTOR=F and checks the scaled places.
set -euo pipefail
E2E_NAME=run_e2e
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
e2e_settings
e2e_launch

size="$(e2e_dev 137)x$(e2e_dev 47)" place="$(e2e_dev 100),$(e2e_dev 100)"
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H} pixels, not $size (2050 x 700 twips)"
e2e_pass "window $tavik_win is $size pixels (2050 x 700 twips)"
[[ "$WIN_X,$WIN_Y" == "$place" ]] || e2e_fail "the window is at $WIN_X,$WIN_Y, not $place (PosX=1500 PosY=1500)"
e2e_pass "window at $place (PosX=1500 PosY=1500 twips)"
if e2e_has_wm; then
    extents=$(xprop -id "$tavik_win" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //')
    [[ "$extents" == "0, 0, 0, 0" ]] || e2e_fail "the window manager framed the borderless window: $extents"
    e2e_pass "the window manager adds no frame (_NET_FRAME_EXTENTS $extents)"
else
    e2e_skip "no window manager: the frame check"
fi
launched() { [[ "$(e2e_ini Stats Launched)" == 42 ]]; }
e2e_wait 5 launched || e2e_fail "settings file: Launched is '$(e2e_ini Stats Launched)', not 42"
e2e_pass "settings file: Launched=42 right after start"

white=$(e2e_colour MatchTimerColor)
e2e_shot 01-started
e2e_expect_colour "\"Not Started\" shows in the match status" 8 "${STATUS[@]}" "$white"

e2e_load_map q3dm6.txt

row1=${ROW_TOPS[0]}
row2=${ROW_TOPS[1]}
e2e_shot 02-loaded
e2e_expect_colour "the map name shows in MapNameColor" 8 "${MAPNAME[@]}" "$(e2e_colour MapNameColor)"
e2e_expect_colour "row 1 shows its idle \"00:00\" in IdleTimerColor" 8 $(countdown "$row1") "$(e2e_colour IdleTimerColor)"

# A left press on the status starts the match; then a click on row 1 (RA) starts its countdown.
e2e_press_release 657 532
sleep 0.3
e2e_click 700 $((row1 + 180))
sleep 0.5
e2e_shot 03-timing
active=$(e2e_colour ActiveTimerColor)
e2e_expect_colour "row 1 counts down in ActiveTimerColor" 8 $(countdown "$row1") "$active"
e2e_expect_colour "row 2 was not started" 0 $(countdown "$row2") "$active"
e2e_expect_colour "the status is empty while the match goes" 0 "${STATUS[@]}" "$white"
e2e_expect_colour "the match clock shows MatchTimerColor" 8 "${CLOCK[@]}" "$white"
# The paused colour is never stored: it is black at every start. The window behind the text is
# not black, and antialiasing only lightens, so no pixel may be near black.
n=$(e2e_count "${CLOCK[@]}" 0 0 0 10)
((n == 0)) || e2e_fail "the match clock has $n pixels of the paused colour; see $E2E_SHOT"
e2e_pass "the match clock is not in the paused colour"
clock_before=$(e2e_hash "${CLOCK[@]}")
sleep 1.1
e2e_shot 04-a-second-later
clock_after=$(e2e_hash "${CLOCK[@]}")
[[ "$clock_before" != "$clock_after" ]] || e2e_fail "the match clock did not change in 1.1 s; see $E2E_SHOT"
e2e_pass "the match clock runs"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
timed() { tr -d '\r' <"$E2E_PROGRAM/Tavik.ini" | grep -qix 'timeditems=1'; }
timed || e2e_fail "settings file: no timeditems=1 after closing: $(tr -d '\r' <"$E2E_PROGRAM/Tavik.ini" | grep -i timeditems)"
e2e_pass "settings file: timeditems=1 after closing"
e2e_expect_ini Form PosX 1500
e2e_expect_ini Form PosY 1500
e2e_expect_ini Stats Launched 42
e2e_finish
