#!/usr/bin/env bash
# The "Coaching ..." dialog of the real Tavik window under Xvfb, set as a coach sets it: every
# page filled by key presses and clicks through xdotool, the hotkeys recorded by pressing
# them, a sound chosen in the file dialog; "OK" then leaves the hand-edited settings file
# byte for byte as expected (its comments and unknown keys kept) and the keys work at once.
# "Cancel" leaves the file and the running keys as they were. During a match, a problem of
# each addition (a key given twice, no audio device, a match log that cannot be written, a
# server log that cannot be followed) opens no box: the mark beside the map name shows it.
# The team view, turned on with a free port on its page, serves the board at once.
# Takes about a minute.
#
# usage: tests/e2e/coaching.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=coaching
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
e2e_settings
ini=$E2E_PROGRAM/Tavik.ini
# The coach's own lines, which the dialog must keep as they are.
printf '%s\r\n' '; written by hand' '[Hotkeys]' 'Row1=Ctrl+Alt+1' 'Mystery=kept ; as it is' \
    '[Sounds]' 'Enabled=False' 'Volume=70' '; the end' >>"$ini"
# A sound of the coach's own: a short square wave.
python3 - "$E2E_DIR/beep.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1)
w.setsampwidth(2)
w.setframerate(22050)
w.writeframes(b"".join(struct.pack("<h", 8000 if (i // 20) % 2 else -8000) for i in range(4000)))
w.close()
PY
printf '%s\r\n' '#Coaching check' ':Armour' 'ICO_RA Red Armour : 25' 'ICO_YA Yellow Armour : 25' \
    >"$E2E_PROGRAM/e2e-coaching.txt"

# Closes the box of that title when one opens within the seconds given; false when none did.
dismiss_box() {
    e2e_wait "$2" e2e_window_up "$1" || return 1
    e2e_focus "$E2E_FOUND"
    xdotool key Return
    e2e_wait 5 bash -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"
}

e2e_launch
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
# The unknown name is told once, in a box, the match not being under way.
dismiss_box Hotkeys 10 || e2e_fail "no \"Hotkeys\" box names the unknown entry at start-up"
e2e_load_map e2e-coaching.txt
# The start is counted in the file by now; what follows is the dialog's alone.
e2e_wait 10 grep -q '^Launched=42' "$ini" || e2e_fail "the start was not counted in the file"
cp "$ini" "$E2E_DIR/before.ini"

coaching_up() { e2e_window_up 'Tavik Coaching'; }
# "Coaching ...", the menu's third entry, right after "Options ...".
open_coaching() {
    e2e_click 1790 150
    sleep 0.5
    xdotool key Down Down Down Return
    e2e_wait 10 coaching_up || {
        e2e_shot no-coaching
        e2e_fail "the menu's third entry opened no \"Tavik Coaching\" dialog; see $E2E_SHOT"
    }
    dialog=$E2E_FOUND
    e2e_focus "$dialog"
    sleep 0.5
}
# Clicks a page's tab (the tabs' places in the dialog, in pixels at scale 1).
page() {
    local x
    case "$1" in
    hotkeys) x=47 ;; sounds) x=117 ;; log) x=193 ;; server) x=277 ;;
    team) key alt+t && return ;; # by its mnemonic
    esac
    xdotool mousemove --window "$dialog" "$(e2e_dev "$x")" "$(e2e_dev 24)" click 1
    sleep 0.4
}
tabs() { # N presses of Tab
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Tab; done
}
key() { # presses one key combination, as the coach does, and lets the field take it
    xdotool key "$1"
    sleep 0.15
}
# A free port of the loopback address for the team view.
port=$(e2e_free_port)

open_coaching
e2e_pass "\"Coaching ...\" opens its dialog"
# Hotkeys: each page starts at its switch, then its fields in order: the match clock, undo,
# a start and a reset key for each of the catalogue's items (RA is the 17th), Row1 ... Row20.
tabs 1
key F9
tabs 1
key ctrl+alt+u
tabs 33
key ctrl+alt+r
tabs 1
key ctrl+shift+r
tabs 7
key Escape # Row1 emptied
e2e_shot hotkeys

# Sounds: on, the volume by its number, a cue's file typed, another chosen in the file dialog.
page sounds
key space
tabs 2
key ctrl+a
xdotool type --delay 20 55
tabs 1
xdotool type --delay 20 'cues/tick.wav'
tabs 5
key space # "Choose ..." of the cue of an item that is back
e2e_wait 10 e2e_window_up 'Sound for: An item is back' || {
    e2e_shot no-chooser
    e2e_fail "\"Choose ...\" opened no file dialog; see $E2E_SHOT"
}
sleep 0.4
xdotool type --delay 20 "$E2E_DIR/beep.wav"
key Return
sleep 0.5
e2e_shot sounds

# Match log: on.
page log
key space
# Server log: on, its file typed, the rows left to the coach.
page server
key space
tabs 1
xdotool type --delay 20 "$E2E_DIR/games.log"
tabs 2
key Down # Rows: off
e2e_shot server
# Team view: on, on the free port, for this computer only.
page team
key space
tabs 1
key ctrl+a
xdotool type --delay 20 "$port"
tabs 1 # to "Open to", which stays at this computer
e2e_shot team-view
key Return # the default button, OK
e2e_wait 5 bash -c "! xdotool search --onlyvisible --name '^Tavik Coaching\$' >/dev/null 2>&1" ||
    e2e_fail "\"OK\" did not close the dialog"

expected=$E2E_DIR/expected.ini
{
    tr -d '\r' <"$E2E_DIR/before.ini" | sed \
        -e 's/^Row1=Ctrl+Alt+1$/Row1=/' \
        -e 's/^Mystery=kept ; as it is$/&\nMatchClock=F9\nUndo=Ctrl+Alt+U\nItem.RA=Ctrl+Alt+R\nReset.RA=Ctrl+Shift+R/' \
        -e 's/^Enabled=False$/Enabled=True/' \
        -e "s|^Volume=70\$|Volume=55\nLastSecondsWav=cues/tick.wav\nBackWav=$E2E_DIR/beep.wav|"
    printf '%s\n' '[Log]' 'Enabled=True' '[ServerLog]' "File=$E2E_DIR/games.log" 'Rows=off' \
        '[TeamView]' 'Enabled=True' "Port=$port"
} | sed 's/$/\r/' >"$expected"
cmp "$ini" "$expected" || {
    diff <(tr -d '\r' <"$expected") <(tr -d '\r' <"$ini") >&2 || true
    e2e_fail "the settings file after OK is not the expected one, byte for byte"
}
e2e_pass "OK: the settings file is the hand-edited one with the dialog's changes, byte for byte"
# The team view serves the board at once, on the port chosen.
state_up() {
    /usr/bin/python3 -c "import json, urllib.request; json.load(urllib.request.urlopen('http://127.0.0.1:$port/state', timeout=2))" 2>/dev/null
}
e2e_wait 10 state_up || e2e_fail "after OK nothing answers http://127.0.0.1:$port/state with JSON"
e2e_pass "the team view turned on in the dialog answers /state on port $port at once"
# Until the item-bound keys are known to the hotkeys, their names are told in a box.
dismiss_box Hotkeys 3 || true

# The keys work at once: F9 starts the match, and the match log, on now, opens its file.
csv() { ls "$E2E_PROGRAM"/logs/*.csv 2>/dev/null | head -n 1; }
key F9
e2e_wait 5 test -n "$(csv)" || e2e_fail "F9 of the dialog did not start the match with its log"
e2e_pass "the dialog's keys and match log are in use at once: F9 started the match into $(basename "$(csv)")"
key F9
e2e_wait 5 grep -q 'match paused' "$(csv)" || e2e_fail "F9 did not pause the match"

# Cancel: the match clock's key emptied, the sounds turned off, then "Cancel" by Esc.
cp "$ini" "$E2E_DIR/after-ok.ini"
open_coaching
tabs 1
key Escape
key shift+Tab
page sounds
key space
key Escape
e2e_wait 5 bash -c "! xdotool search --onlyvisible --name '^Tavik Coaching\$' >/dev/null 2>&1" ||
    e2e_fail "Esc did not close the dialog"
cmp "$ini" "$E2E_DIR/after-ok.ini" || e2e_fail "Cancel changed the settings file"
key F9
e2e_wait 5 grep -q 'match resumed' "$(csv)" || e2e_fail "after Cancel F9 no longer resumes the match"
e2e_pass "Cancel: the settings file is unchanged and F9 still resumes the match"

# During the match: a key given twice, a server log that is a folder, and the match log's
# folder taken by a file for the next start. No box opens; the mark beside the map name
# stands, and the problems are on standard error.
key F9
e2e_wait 5 grep -q 'match paused' <(tail -n 1 "$(csv)") || e2e_fail "F9 did not pause the match"
rm -rf "$E2E_PROGRAM/logs"
: >"$E2E_PROGRAM/logs"
e2e_load_map e2e-coaching.txt
key F9
e2e_wait 5 grep -q 'match log: .*logs' "$E2E_LOG" || e2e_fail "the match log's failure is not told"
tr -d '\r' <"$ini" | sed -e 's/^Row1=$/Row1=F9/' -e "s|^File=.*|File=$E2E_DIR|" |
    sed 's/$/\r/' >"$E2E_DIR/edited.ini"
cp "$E2E_DIR/edited.ini" "$ini"
open_coaching
key Return # OK, nothing changed: the sections are read again
e2e_wait 5 grep -q 'hotkeys: .*F9 is the hotkey of Row1 already' "$E2E_LOG" || e2e_fail "the key given twice is not told"
e2e_wait 5 grep -q 'server log: ' "$E2E_LOG" || e2e_fail "the folder named as server log is not told"
for title in Hotkeys Sounds 'Match log' 'Server log'; do
    if e2e_wait 2 e2e_window_up "$title"; then
        e2e_shot box-in-match
        e2e_fail "a \"$title\" box opened during the match; see $E2E_SHOT"
    fi
done
cmp "$ini" "$E2E_DIR/edited.ini" || e2e_fail "OK without a change changed the settings file"
grep -q 'sounds: no audio device' "$E2E_LOG" || e2e_fail "no audio device is not told"
e2e_pass "during the match no addition opened a box: a key twice, no audio device, the match log and the server log told"
e2e_shot mark
e2e_expect_colour "the mark beside the map name" 4 60 0 180 255 "192 0 0 60"
# The tooltip of the map name lists them, for the screenshot.
e2e_at 800 120
sleep 2
e2e_shot tooltip
e2e_close
e2e_wait_exit 15
e2e_finish
