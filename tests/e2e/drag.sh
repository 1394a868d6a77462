#!/usr/bin/env bash
# Moving the borderless Tavik window under Xvfb by a press and drag on its background, from
# outside with xdotool: with openbox the drag is handed to the window manager
# (_NET_WM_MOVERESIZE), with E2E_WM=none the window follows the pointer itself. A click still
# leaves the window in place, a double click on the map name still opens "Load Map", and the
# new place is written to the settings when the window closes. Takes about 5 s.
#
# usage: tests/e2e/drag.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=drag
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
E2E_NAME=drag-$E2E_WM
e2e_settings
# Qt's X11 plugin tells when it hands a move to the window manager.
export QT_LOGGING_RULES=qt.qpa.input.devices.debug=true
e2e_launch
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
start_x=$WIN_X start_y=$WIN_Y

# A click on the background raises the window and leaves it where it is. (Not at the place of
# the press below: xdotool's mousemove --sync waits for a motion that never comes.)
e2e_click 1950 420
sleep 0.3
e2e_geometry
[[ "$WIN_X,$WIN_Y" == "$start_x,$start_y" ]] || e2e_fail "a click moved the window to $WIN_X,$WIN_Y"
e2e_pass "a click on the background leaves the window at $start_x,$start_y"

e2e_drag_background
e2e_geometry
dx=$((WIN_X - start_x)) dy=$((WIN_Y - start_y))
if e2e_has_wm; then
    # The window manager takes the move over from the pointer's place when it is asked, once
    # the pointer went the drag distance: the window may trail the pointer by that first step.
    ((dx >= 75 && dx <= 90 && dy >= 50 && dy <= 60)) ||
        e2e_fail "a drag by 90,60 with the window manager moved the window by $dx,$dy"
    grep -q '_NET_WM_MOVERESIZE client message' "$E2E_LOG" ||
        e2e_fail "the drag was not handed to the window manager (no _NET_WM_MOVERESIZE sent)"
    e2e_pass "a drag by 90,60, carried by the window manager, moved the window by $dx,$dy"
else
    ((dx == 90 && dy == 60)) || e2e_fail "a drag by 90,60 moved the window by $dx,$dy"
    ! grep -q '_NET_WM_MOVERESIZE client message' "$E2E_LOG" ||
        e2e_fail "without a window manager the drag was handed to none"
    e2e_pass "a drag by 90,60 moved the window by $dx,$dy, following the pointer"
fi
moved_x=$WIN_X moved_y=$WIN_Y

# A double click on the map name still loads a map, and moves nothing.
e2e_at 800 120
xdotool click --repeat 2 --delay 80 1
e2e_wait 10 e2e_dialog_up || e2e_fail "a double click on the map name opened no \"Load Map\" dialog"
e2e_pass "a double click on the map name opens \"Load Map\""
e2e_focus "$e2e_dialog"
xdotool key Escape
e2e_wait 5 bash -c '! xdotool search --onlyvisible --name "^Load Map\$" >/dev/null 2>&1' ||
    e2e_fail "Esc did not close the \"Load Map\" dialog"
e2e_geometry
[[ "$WIN_X,$WIN_Y" == "$moved_x,$moved_y" ]] ||
    e2e_fail "the double click moved the window from $moved_x,$moved_y to $WIN_X,$WIN_Y"

e2e_close
e2e_wait_exit 15
e2e_expect_ini Form PosX $((moved_x * 15))
e2e_expect_ini Form PosY $((moved_y * 15))
e2e_finish
