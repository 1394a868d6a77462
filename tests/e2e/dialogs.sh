#!/usr/bin/env bash
# The menu of the real executable under Xvfb: "Options ..." and "About Tavik" open at their
# sizes with always-on-top suspended, "Exit" ends the program at once and leaves its settings
# in the file.
# Usage: tests/e2e/dialogs.sh BUILD_DIR   (screenshots go to $E2E_SHOTS, default BUILD_DIR/e2e-shots)
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
shots=${E2E_SHOTS:-$build/e2e-shots}
mkdir -p "$shots"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$build/Tavik" "$work/"
printf '[Form]\r\nPosX=1500\r\nPosY=1500\r\nOnTop=True\r\n[Options]\r\nListColor=True\r\nLastSeconds=5\r\nLastFlash=12\r\nActiveTimerBold=True\r\nIdleTimerBold=False\r\nActiveItemBold=True\r\nIdleItemBold=False\r\nCategoryBold=True\r\nMapName3D=True\r\nMatchTimerReverse=True\r\nShowItemsTimers=False\r\nMatchDuration=20:00\r\n[Colors]\r\nFormColor=0\r\nListColor1=1052688\r\nListColor2=2105376\r\nIdleTimerColor=8421504\r\nActiveTimerColor=65280\r\nIdleItemColor=12632256\r\nActiveItemColor=16777215\r\nLastSecondsTimerColor=255\r\nCategoryColor=33023\r\nMapNameColor=65535\r\nMatchTimerColor=16777215\r\nLastMinuteMatchTimerColor=255\r\n[Stats]\r\nLaunched=7\r\nTimedItems=5\r\n' >"$work/Tavik.ini"

# Xvfb takes the first display it can lock and says which, as tests/e2e/lib.sh starts it, so a
# run beside another never shares its display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
fi

(cd "$work" && exec ./Tavik) >"$work/tavik.log" 2>&1 &
tavik=$!
pids+=($tavik)

# The main window is the Tavik window of 137 x 47 pixels (2050 x 700 twips).
find_window() { # NAME WIDTHxHEIGHT
    for _ in $(seq 100); do
        for w in $(xdotool search --name "^$1\$" 2>/dev/null); do
            if xdotool getwindowgeometry "$w" | grep -q "Geometry: $2"; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}
main=$(find_window Tavik 137x47) || fail "main window of 137x47 pixels not found"

above() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
have_wm=false
command -v openbox >/dev/null && have_wm=true
# The window manager keeps _NET_WM_STATE; without one there is nothing to look at.
if $have_wm; then
    sleep 0.3
    above || fail "OnTop=True: the main window is not in the always-on-top band"
fi

open_menu_entry() { # number of Down presses in the "Coach" menu
    xdotool mousemove --window "$main" 119 8 click 1
    sleep 0.4
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

# "Options ...": 6705 x 4905 twips of client area.
open_menu_entry 2
options=$(find_window 'Tavik Options' 447x327) || fail "options dialog of 447x327 pixels not shown"
sleep 0.3
import -window root "$shots/options.png"
if $have_wm; then above && fail "always-on-top not suspended while the options dialog is open"; fi
xdotool key Escape
sleep 0.5
xdotool search --name '^Tavik Options$' >/dev/null 2>&1 && fail "Esc did not close the options dialog"
# Applied again to the same native window: it was neither hidden nor made anew.
if $have_wm; then above || fail "always-on-top not applied again after the options dialog"; fi
xdotool getwindowgeometry "$main" >/dev/null 2>&1 || fail "the main window was re-created"

# "About Tavik": 5610 x 3765 twips ("Coaching ..." comes before it).
open_menu_entry 4
about=$(find_window 'About Tavik' 374x251) || fail "about box of 374x251 pixels not shown"
sleep 0.3
import -window root "$shots/about.png"
xdotool key Return
sleep 0.5
xdotool search --name '^About Tavik$' >/dev/null 2>&1 && fail "Enter did not close the about box"

# "Always on top" set to "No" and kept with "OK": the window leaves the band for good.
open_menu_entry 2
options=$(find_window 'Tavik Options' 447x327) || fail "options dialog not shown again"
sleep 0.3
xdotool mousemove --window "$options" 397 40 click 1
sleep 0.2
xdotool key Return
# The save is synced to disk: right after a build, with much written and not yet on the disk,
# that can take seconds.
saved_off() { grep -q 'OnTop=False' "$work/Tavik.ini"; }
for _ in $(seq 100); do saved_off && break; sleep 0.1; done
saved_off || fail "OK did not save OnTop=False"
if $have_wm; then above && fail "always-on-top still on after choosing No"; fi

# "Exit" ends the program at once, with the settings written but not the timed items.
open_menu_entry 5
for _ in $(seq 50); do kill -0 "$tavik" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tavik" 2>/dev/null && fail "Exit did not end the program"
ini=$(tr -d '\r' <"$work/Tavik.ini")
grep -qx 'Launched=8' <<<"$ini" || fail "the start was not counted: $(grep -i launched <<<"$ini")"
grep -qx 'PosX=1500' <<<"$ini" || fail "PosX not written back: $(grep -i posx <<<"$ini")"
grep -qx 'MatchDuration=20:00' <<<"$ini" || fail "options not written"
grep -qx 'OnTop=False' <<<"$ini" || fail "OnTop not written"
grep -qix 'timeditems=5' <<<"$ini" || fail "Exit must not write the timed items"
echo "PASS: menu dialogs and Exit (screenshots in $shots)"
