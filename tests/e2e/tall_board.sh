#!/usr/bin/env bash
# A board far taller than the screen, on the real Tavik window under Xvfb: a generated map of
# 32000 rows is loaded through the menu, and the window's top (map name, clock, menu button)
# stays where the window was put, inside the screen's available area, so the coach can still
# reach the clock and the menu. With openbox a desktop panel takes the bottom of the screen,
# so the available area is smaller than the screen. The window's place is written unchanged
# when it closes. Takes about 25 s.
#
# usage: tests/e2e/tall_board.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=tall_board
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
E2E_NAME=tall_board-$E2E_WM
((e2e_scale100 == 100)) || E2E_NAME=$E2E_NAME-scale$E2E_SCALE

rows=32000
{
    printf ':Items\r\n'
    for ((i = 1; i <= rows; i++)); do printf 'ICO_RA Row%d : 25\r\n' "$i"; done
} >"$E2E_PROGRAM/tall.txt"

panel=40
if e2e_has_wm; then
    python3 "$E2E_HERE/dock_panel.py" "$(e2e_dev "$panel")" >"$E2E_DIR/panel.out" &
    e2e_pids+=($!)
    workarea() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, 1280, $((1024 - $(e2e_dev "$panel")))"; }
    e2e_wait 10 workarea || e2e_fail "the panel took no room: $(xprop -root _NET_WORKAREA)"
fi
# The available area, device pixels: what the window manager leaves, or the whole screen.
area=$(xprop -root _NET_WORKAREA 2>/dev/null |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
read -r AREA_X AREA_Y AREA_W AREA_H <<<"${area:-0 0 1280 1024}"
e2e_note "available area ${AREA_W}x$AREA_H+$AREA_X+$AREA_Y"

e2e_settings
e2e_launch
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
start_x=$WIN_X start_y=$WIN_Y

e2e_choose_file tall.txt
xdotool key Return
grown() { e2e_geometry && ((WIN_H > AREA_H)); }
e2e_wait 60 grown || e2e_fail "after loading tall.txt the window is ${WIN_W}x$WIN_H, no taller than the screen"
sleep 1
e2e_geometry
e2e_shot 01-loaded
e2e_pass "$rows rows loaded: the window is ${WIN_W}x$WIN_H pixels, taller than the screen"

((WIN_X == start_x && WIN_Y == start_y)) ||
    e2e_fail "the window moved from $start_x,$start_y to $WIN_X,$WIN_Y as the board grew; see $E2E_SHOT"
((WIN_Y >= AREA_Y && WIN_Y < AREA_Y + AREA_H)) ||
    e2e_fail "the window's top y=$WIN_Y is outside the available area; see $E2E_SHOT"
e2e_pass "the window's top stays at $WIN_X,$WIN_Y, inside the available area"
clock_bottom=$((WIN_Y + $(px $((CLOCK[1] + CLOCK[3])))))
((clock_bottom <= AREA_Y + AREA_H)) || e2e_fail "the clock ends at y=$clock_bottom, below the available area"

e2e_expect_colour "the map name shows in MapNameColor" 8 "${MAPNAME[@]}" "$(e2e_colour MapNameColor)"
e2e_expect_colour "\"Not Started\" shows in the match status" 8 "${STATUS[@]}" "$(e2e_colour MatchTimerColor)"
e2e_expect_colour "the clock shows in MatchTimerColor" 8 "${CLOCK[@]}" "$(e2e_colour MatchTimerColor)"
# The board goes on down to the bottom of the available area: the last row wholly above it
# shows its idle "00:00". Row i is at 1000 + 350 (i - 1) twips below the header.
area_bottom=$(((AREA_Y + AREA_H - WIN_Y) * 1500 / e2e_scale100))
last=$(((area_bottom - 1000 - 360) / 350))
e2e_expect_colour "row $((last + 1)), at the bottom of the area, shows \"00:00\"" 8 \
    $(countdown $((1000 + 350 * last))) "$(e2e_colour IdleTimerColor)"

# The clock answers the coach: a press on it starts the match, and it runs.
e2e_press_release 657 532
sleep 0.3
e2e_changes 1.1 02-clock-runs "${CLOCK[@]}" || e2e_fail "a press on the clock did not start it; see $E2E_SHOT"
e2e_pass "a press on the clock starts the match"

# The menu button works: its "Load Map" opens the file dialog.
e2e_click 1790 150
sleep 0.5
xdotool key Down Return
e2e_wait 10 e2e_dialog_up || {
    e2e_shot no-menu
    e2e_fail "the menu button opened no \"Load Map\" after the load; see $E2E_SHOT"
}
e2e_pass "the menu button opens \"Load Map\""
e2e_focus "$e2e_dialog"
xdotool key Escape
e2e_wait 5 bash -c '! xdotool search --onlyvisible --name "^Load Map\$" >/dev/null 2>&1' ||
    e2e_fail "Esc did not close the \"Load Map\" dialog"

e2e_close
e2e_wait_exit 60
e2e_expect_ini Form PosX 1500
e2e_expect_ini Form PosY 1500
e2e_finish
