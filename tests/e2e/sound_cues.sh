#!/usr/bin/env bash
# The sound cues of the real Tavik window, heard through a PulseAudio null sink recorded with
# parec while xdotool plays a short match under Xvfb: with [Sounds] on, the match clock's last
# minute, a row's last seconds, the item back and the end of the match are each heard, in
# this order, at their moments, each within 50 ms of the change it follows on the screen
# (the screen is read with screen_changes.py, the recording timed by cue_sound.py); a coach's
# WAV cut short is refused with a message and its built-in cue heard instead, and one that Qt's
# loader used to wait on for good (a large chunk before its sound) is heard; after the options'
# Cancel has read a changed cue again the window still answers, and SIGTERM ends Tavik at once;
# with [Sounds] off the recording of the same match is silent; without a sound server Tavik
# runs and says once that it has no audio device. Takes about 75 s.
#
# usage: tests/e2e/sound_cues.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=sound_cues
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=pulse.sh
source "$(dirname "$0")/pulse.sh"

e2e_start "${1:-}"
e2e_pulse_start
printf '%s\r\n' '#Cue check' ':Quick' 'ICO_RA Fast : 5' 'ICO_YA Slow : 30' >"$E2E_PROGRAM/e2e-cues.txt"

# The settings of a 12-second match counting down, LastSeconds 3, and the given [Sounds].
settings_with_sounds() {
    e2e_settings MatchDuration=00:12 LastSeconds=3
    printf '%s\r\n' '[Sounds]' "$@" >>"$E2E_PROGRAM/Tavik.ini"
}

# Starts Tavik, loads the map, starts the match and, 0.3 s later, the 5-second row; sets
# MATCH_AT and ROW_AT to the wall-clock times of the two presses. The pointer then leaves the
# window, so no tooltip covers what is watched.
play_match() {
    e2e_launch
    e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
    e2e_load_map e2e-cues.txt
    fast=${ROW_TOPS[0]}
}
start_match_and_row() {
    e2e_at 657 532
    MATCH_AT=$(date +%s.%N)
    xdotool mousedown 1 mouseup 1
    sleep 0.3
    e2e_at 700 $((fast + 180))
    xdotool mousedown 1
    ROW_AT=$(date +%s.%N)
    xdotool mouseup 1
    xdotool mousemove 5 5
}
close_tavik() {
    e2e_close
    e2e_wait_exit 15
}
# The wall-clock time of a traced cue.
traced() { awk -v n="$1" '$1 == "tavik-cue" && $2 == n { print $3; exit }' "$E2E_LOG"; }
# Whether the running program has loaded a library whose file name holds the text.
has_loaded() { grep -q -- "$1" "/proc/$tavik_pid/maps"; }
# Whether two times lie the given seconds apart, within a tolerance.
apart() { awk -v a="$1" -v b="$2" -v s="$3" -v t="$4" 'BEGIN { d = b - a - s; exit !(d <= t && d >= -t) }'; }

# --- [Sounds] on: four cues, each at its moment and with its change on the screen.
settings_with_sounds Enabled=True Volume=100
export TAVIK_CUE_TRACE=1
play_match
has_loaded /tavik-sound. && has_loaded libQt6Multimedia ||
    e2e_fail "[Sounds] on, yet the sound module and Qt Multimedia are not loaded"
e2e_pass "[Sounds] on: the sound module and Qt Multimedia are loaded"
rec="$E2E_DIR/on"
e2e_record_start 15 "$rec"
python3 "$E2E_HERE/screen_changes.py" 14.5 "$E2E_DIR/screen-on" \
    "status=$(e2e_screen_rect "${STATUS[@]}")" "clock=$(e2e_screen_rect "${CLOCK[@]}")" \
    "row=$(e2e_screen_rect $(countdown "$fast"))" &
watch=$!
e2e_pids+=($watch)
sleep 0.3
start_match_and_row
sleep 4
e2e_shot 01-back
e2e_expect_colour "the 5-second row is in its last seconds: LastSecondsTimerColor" 8 \
    $(countdown "$fast") "$(e2e_colour LastSecondsTimerColor)"
wait "$watch"
e2e_record_wait
e2e_shot 02-ended
e2e_expect_colour "the match ended: \"Match Ended\" in the status" 8 "${STATUS[@]}" "$(e2e_colour MatchTimerColor)"
report=$(python3 "$E2E_HERE/cue_sound.py" analyze "$rec" "$E2E_LOG" "$E2E_DIR/screen-on" \
    last-minute@clock last-seconds@row back@row match-end@clock) ||
    e2e_fail "the cues heard do not follow the screen: $report"
while read -r line; do e2e_note "$line"; done <<<"$report"
e2e_pass "four cues heard, in order, each within 50 ms of its change on the screen (${report##*onset })"

last_minute=$(traced last-minute) last_seconds=$(traced last-seconds)
back=$(traced back) match_end=$(traced match-end)
apart "$MATCH_AT" "$last_minute" 1 0.25 || e2e_fail "the last-minute cue came $(awk -v a="$MATCH_AT" -v b="$last_minute" 'BEGIN { print b - a }') s after the match start, not 1 s (00:11 is the last minute of a 12-second match)"
apart "$last_minute" "$match_end" 11 0.03 || e2e_fail "the end cue is not 11 s after the last-minute cue"
e2e_pass "the match clock's cues: the last minute at its first tick, the end 11 s later"
apart "$ROW_AT" "$last_seconds" 2 0.25 || e2e_fail "the last-seconds cue is not 2 s after the row's start (00:03 with LastSeconds 3)"
apart "$last_seconds" "$back" 3 0.03 || e2e_fail "the back cue is not 3 s after the last-seconds cue"
e2e_pass "the row's cues: the last seconds at 00:03, the item back 3 s later at 00:00"
close_tavik

# --- The coach's files: one cut short, refused; one Qt 6.4's loader waits on for good (a chunk
# of 20000 bytes before its sound), played from the copy the player hands Qt. The match-end
# sound, as the row's back cue, tells the coach's file from the built-in cue.
head -c 20000 "$E2E_ROOT/resources/cues/last-seconds.wav" >"$E2E_PROGRAM/cut.wav"
python3 "$E2E_HERE/cue_sound.py" pad "$E2E_ROOT/resources/cues/match-end.wav" "$E2E_PROGRAM/padded.wav" 20000
settings_with_sounds Enabled=True Volume=100 LastSecondsWav=cut.wav BackWav=padded.wav
sounds_box_up() { xdotool search --onlyvisible --name '^Sounds$' >/dev/null 2>&1; }
(cd "$E2E_PROGRAM" && QT_SCALE_FACTOR=$E2E_SCALE exec ./Tavik) >"$E2E_LOG" 2>&1 &
tavik_pid=$!
e2e_wait 30 sounds_box_up || e2e_fail "no \"Sounds\" box about the cut-short cut.wav within 30 s"
e2e_shot 05-cut-short
# Its sound starts at byte 44 of the built-in cue: 19956 of its bytes are left.
refusal=$(grep -oE "LastSecondsWav=$E2E_PROGRAM/cut.wav: its sound chunk claims [0-9]+ bytes but the file holds only 19956 \(the file is cut short, or was written to a pipe\); the built-in cue plays instead\.$" "$E2E_LOG") ||
    e2e_fail "cut.wav is not refused as cut short: $(cat "$E2E_LOG")"
e2e_pass "cut.wav, cut short, is refused with a \"Sounds\" box: ${refusal#*: }"
e2e_focus "$(xdotool search --onlyvisible --name '^Sounds$' | head -n 1)"
xdotool key Return
e2e_wait 30 e2e_find_window || e2e_fail "no window named Tavik within 30 s of the \"Sounds\" box's OK"
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H}, not 137x47"
e2e_load_map e2e-cues.txt
fast=${ROW_TOPS[0]}
rec="$E2E_DIR/files"
e2e_record_start 15 "$rec"
python3 "$E2E_HERE/screen_changes.py" 14.5 "$E2E_DIR/screen-files" \
    "status=$(e2e_screen_rect "${STATUS[@]}")" "clock=$(e2e_screen_rect "${CLOCK[@]}")" \
    "row=$(e2e_screen_rect $(countdown "$fast"))" &
watch=$!
e2e_pids+=($watch)
sleep 0.3
start_match_and_row
wait "$watch"
e2e_record_wait
report=$(python3 "$E2E_HERE/cue_sound.py" analyze "$rec" "$E2E_LOG" "$E2E_DIR/screen-files" \
    last-minute@clock last-seconds@row back@row=match-end match-end@clock) ||
    e2e_fail "the cues heard with the coach's files do not follow the screen: $report"
while read -r line; do e2e_note "$line"; done <<<"$report"
e2e_pass "the built-in cue for the cut-short file and padded.wav for the item back are heard at their moments"

# The options' Cancel reads the settings again; the match end has got a file of the coach's in
# the meantime, so its built-in cue, loaded, is let go: that waited for Qt's loader, which
# waited for good on padded.wav, and the window froze.
e2e_open_options || e2e_fail "\"Options ...\" opened no dialog"
settings_with_sounds Enabled=True Volume=100 LastSecondsWav=cut.wav BackWav=padded.wav MatchEndWav=padded.wav
xdotool key Escape
e2e_wait 10 eval "! e2e_options_up" || e2e_fail "the options dialog is still up 10 s after Esc: the Cancel that read the changed cue froze the window"
e2e_open_options || e2e_fail "after the options' Cancel read a changed cue, the window does not answer"
e2e_shot 06-answers
xdotool key Escape
e2e_wait 10 eval '! e2e_options_up' || e2e_fail "Esc did not close the options dialog the second time"
e2e_pass "after the options' Cancel read a changed cue, the window answers: \"Options ...\" opens again"
kill -TERM "$tavik_pid"
e2e_wait_exit 5 "$tavik_pid" "SIGTERM"
e2e_pass "SIGTERM ends Tavik within 5 s, with status 0"

# --- [Sounds] off: the same match, nothing heard.
settings_with_sounds Enabled=False Volume=100
play_match
! has_loaded /tavik-sound. && ! has_loaded libQt6Multimedia ||
    e2e_fail "[Sounds] off, yet the sound module or Qt Multimedia was loaded"
e2e_pass "[Sounds] off: neither the sound module nor Qt Multimedia is loaded"
rec="$E2E_DIR/off"
e2e_record_start 6.5 "$rec"
start_match_and_row
sleep 5
e2e_shot 03-off-back
e2e_expect_colour "with [Sounds] off the row still reaches zero" 8 $(countdown "$fast") "$(e2e_colour LastSecondsTimerColor)"
e2e_record_wait
silence=$(python3 "$E2E_HERE/cue_sound.py" silent "$rec") || e2e_fail "[Sounds] off, yet the sink played: $silence"
e2e_pass "[Sounds] off: the recording of the match is silent ($silence)"
! grep -q '^tavik-cue' "$E2E_LOG" || e2e_fail "[Sounds] off, yet Tavik traced cues"
close_tavik

# --- No sound server: Tavik runs silently and says so once.
settings_with_sounds Enabled=True
PULSE_SERVER="unix:$E2E_DIR/no-such-server" play_match
start_match_and_row
sleep 1.2
e2e_shot 04-no-device
e2e_expect_colour "without an audio device the row counts as usual" 8 $(countdown "$fast") "$(e2e_colour ActiveTimerColor)"
close_tavik
said=$(grep -c 'no audio device' "$E2E_LOG" || true)
[[ "$said" == 1 ]] || e2e_fail "without an audio device Tavik said so $said times: $(cat "$E2E_LOG")"
e2e_pass "without an audio device Tavik says so once: $(grep 'no audio device' "$E2E_LOG")"
e2e_finish
