#!/usr/bin/env bash
# Files a coach can pick that are not maps, chosen in the real executable's file dialog under
# Xvfb: a pipe named x.txt, a link z.txt to /dev/zero and a 200 MB file are each refused at
# once with the "WTF ?!" box, without the window hanging or its memory growing, and the map
# shown before them stays; a map saved with LF line ends alone then loads as a whole board;
# and the window still closes when asked.
#
# usage: tests/e2e/bad_files.sh BUILD_DIR    (the folder that holds the built Tavik)
# E2E_SHOTS=DIR keeps the screenshots there (default BUILD_DIR/e2e-shots); E2E_WM=none runs
# without a window manager; E2E_DISPLAY=N picks the X display (default: the first free one).
set -euo pipefail
E2E_NAME=bad_files
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start "${1:-}"
e2e_settings
mkfifo "$E2E_PROGRAM/x.txt"
ln -s /dev/zero "$E2E_PROGRAM/z.txt"
# One line of 200 MB, as a file chosen by mistake could be; a hole on disk, quick to make.
printf 'Rail : 5' >"$E2E_PROGRAM/big.txt"
truncate -s 200M "$E2E_PROGRAM/big.txt"
printf '#Saved with LF line ends\n:Armour\nICO_RA RA : 25\nICO_YA YA : 25\n:Health\nICO_MH Mega : 35\n' \
    >"$E2E_PROGRAM/lf.txt"
e2e_launch
e2e_wait 10 e2e_size_is 137 47 || e2e_fail "the window is ${WIN_W}x${WIN_H} pixels, not 137x47"

# A map to keep: the refused files must leave it on the board.
e2e_load_map q3dm6.txt
loaded_height=$WIN_H

# Peak memory of the running program, in KiB.
tavik_peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$tavik_pid/status"; }

e2e_box_up() {
    e2e_box=$(xdotool search --onlyvisible --name '^WTF \?!$' 2>/dev/null | head -n 1)
    [[ -n "$e2e_box" ]]
}
e2e_box_gone() { ! e2e_box_up; }

# Chooses a file in the dialog as e2e_load_map does, and expects the refusal box within a few
# seconds: reading the file would hang (the pipe) or take far longer (the others).
refused() {
    local name=$1 what=$2 start
    # A move to where the pointer already is never ends in "mousemove --sync".
    xdotool mousemove 0 0
    e2e_choose_file "$name" "no \"Load Map\" dialog for $name"
    # Measured from the dialog with the name typed: what the dialog itself takes depends on the
    # desktop (its icons, the folders it looks at), what matters is the load that follows.
    peak_before=$(tavik_peak_kib)
    start=$SECONDS
    xdotool key Return
    e2e_wait 5 e2e_box_up || {
        e2e_shot "no-box-$name"
        e2e_fail "$name ($what): no \"WTF ?!\" box within 5 s; see $E2E_SHOT"
    }
    e2e_shot "refused-$name"
    e2e_pass "$name ($what) refused with the \"WTF ?!\" box after $((SECONDS - start)) s"
    e2e_focus "$e2e_box"
    xdotool key Return
    e2e_wait 5 e2e_box_gone || e2e_fail "the box for $name does not close with Enter"
    e2e_size_is 137 "$loaded_height" ||
        e2e_fail "after $name the window is ${WIN_W}x${WIN_H}, not 137x$loaded_height: the old board is gone"
    local peak
    peak=$(tavik_peak_kib)
    # Reading /dev/zero grew by over a gigabyte a second; 64 MiB is far above what a box takes.
    ((peak - peak_before < 65536)) ||
        e2e_fail "$name: the peak memory grew from $peak_before KiB to $peak KiB"
    e2e_pass "$name: the window answers, keeps q3dm6's board and its peak memory grew by $(((peak - peak_before) / 1024)) MiB"
}

refused x.txt "a pipe nobody writes to"
refused z.txt "a link to /dev/zero"
refused big.txt "200 MB"

# Read as one line, this file passed for an empty board without a message.
xdotool mousemove 0 0
e2e_load_map lf.txt
e2e_shot lf-loaded
e2e_expect_colour "the LF-only map shows its rows' idle \"00:00\"" 8 $(countdown "${ROW_TOPS[2]}") \
    "$(e2e_colour IdleTimerColor)"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_finish
