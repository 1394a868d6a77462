#!/usr/bin/env bash
# Hotkeys bound to items, their reset and Undo, on the real Tavik window under Xvfb with
# openbox, pressed with xdotool while another program's window (xmessage, standing in for the
# game) holds the focus. A map with two Red Armour rows (1 and 3) and a Mega between them:
# Item.RA starts row 1, then row 3; a key for an item the map lacks does nothing; Reset.RA
# resets the row started last; Undo takes back a start within 5 s and not later; Item.RA held
# down holds its row until it comes up. Every step is checked on screenshot pixels, and the
# match log names each row's start and reset. Takes about 30 s.
#
# usage: tests/e2e/hotkeys_items.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=hotkeys_items
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
e2e_need xmessage

e2e_settings
printf '%s\r\n' '[Hotkeys]' 'Item.RA=Ctrl+Alt+1' 'Reset.ra=Ctrl+Alt+2' 'Undo=Ctrl+Alt+Z' \
    'Item.YA=Ctrl+Alt+Y' 'MatchClock=F9' '[Log]' 'Enabled=True' >>"$E2E_PROGRAM/Tavik.ini"
printf '%s\r\n' '#Two Red Armours for the item keys check' ':Items' 'ICO_RA Upper : 45' \
    'ICO_MH Mega : 40' 'ICO_RA Lower : 45' >"$E2E_PROGRAM/e2e-items.txt"

e2e_launch
e2e_load_map e2e-items.txt
upper=${ROW_TOPS[0]} mega=${ROW_TOPS[1]} lower=${ROW_TOPS[2]}
active=$(e2e_colour ActiveTimerColor)
idle=$(e2e_colour IdleTimerColor)

e2e_start_game

# The countdown of each row: counting (the active colour) or idle.
rows_are() {
    local what=$1 i state top
    shift
    sleep 0.6
    e2e_shot "$E2E_STEP"
    E2E_STEP=$((E2E_STEP + 1))
    local tops=("$upper" "$mega" "$lower") names=(Upper Mega Lower)
    for i in 0 1 2; do
        state=${1:-idle}
        shift || true
        top=${tops[$i]}
        if [[ "$state" == counting ]]; then
            e2e_expect_colour "$what: row $((i + 1)) (${names[$i]}) counts" 8 $(countdown "$top") "$active"
        else
            e2e_expect_colour "$what: row $((i + 1)) (${names[$i]}) is idle" 8 $(countdown "$top") "$idle"
            e2e_expect_colour "$what: row $((i + 1)) (${names[$i]}) is not counting" 0 $(countdown "$top") "$active"
        fi
    done
    e2e_focus_on_game || e2e_fail "$what moved the focus to window $(e2e_focused_window)"
}
E2E_STEP=1

xdotool key F9
rows_are "F9 started the match" idle idle idle
xdotool key ctrl+alt+1
rows_are "Item.RA once: the first Red Armour" counting idle idle
xdotool key ctrl+alt+1
rows_are "Item.RA again: the next Red Armour, past the Mega" counting idle counting
xdotool key ctrl+alt+y
rows_are "Item.YA, an item the map lacks, does nothing" counting idle counting
xdotool key ctrl+alt+2
rows_are "Reset.RA: the Red Armour started last is reset" counting idle idle

xdotool key ctrl+alt+1
rows_are "Item.RA: the lower Red Armour starts again" counting idle counting
xdotool key ctrl+alt+z
rows_are "Undo within 5 s: the lower Red Armour is idle again" counting idle idle

xdotool key ctrl+alt+1
sleep 5.5
xdotool key ctrl+alt+z
rows_are "Undo 5.5 s after the start: refused, the row counts on" counting idle counting
xdotool key ctrl+alt+2
rows_are "Reset.RA: the lower Red Armour, started last" counting idle idle

# Item.RA held down is the left button held on the row it chose: the row starts at the release.
xdotool keydown ctrl+alt+1
sleep 1.5
rows_are "Item.RA held down for 2 s: the lower Red Armour waits" counting idle idle
xdotool keyup ctrl+alt+1
rows_are "Item.RA up: the lower Red Armour starts" counting idle counting

[[ -z "$(xdotool search --onlyvisible --name '^(Cannot time items now !|WTF \?!|Hotkeys)$' 2>/dev/null)" ]] ||
    e2e_fail "a message box came up from the item keys"
! grep -q 'Tavik: hotkeys:' "$E2E_LOG" || e2e_fail "a hotkey problem was reported: $(cat "$E2E_LOG")"
e2e_pass "no box and no hotkey problem in the whole run"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"

# The match log: each start and reset on its row; Undo writes the row's reset.
mapfile -t logs < <(cd "$E2E_PROGRAM/logs" 2>/dev/null && ls)
((${#logs[@]} == 1)) || e2e_fail "logs holds ${#logs[@]} files, not one: ${logs[*]}"
events=$(tail -n +2 "$E2E_PROGRAM/logs/${logs[0]}" | tr -d '\r' | cut -d, -f3,5 | grep -v '^,' | tr '\n' ' ')
expected="1,started 3,started 3,reset 3,started 3,reset 3,started 3,reset 3,started "
[[ "$events" == "$expected" ]] ||
    e2e_fail "the log's row events are '$events', not '$expected': $(cat "$E2E_PROGRAM/logs/${logs[0]}")"
e2e_pass "the match log: $events"
e2e_finish
