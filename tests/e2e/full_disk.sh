#!/usr/bin/env bash
# The real Tavik on a full disk: its program folder lies on a small tmpfs mounted here and
# filled up. The launch counter at start-up, "OK" in the options dialog and the close of the
# window all fail to write; the settings file stays byte for byte what it was, "OK" says so in
# a message box, no "WTF ?!" box appears and no temporary file is left behind. Then the same
# with 4 KB free and a settings file of 12000 bytes, which cannot be rewritten in that room.
#
# usage: tests/e2e/full_disk.sh BUILD_DIR    (run as root: mounting a tmpfs needs it)
set -euo pipefail
E2E_NAME=full_disk
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

if ((EUID != 0)); then
    echo "FAIL [$E2E_NAME]: must run as root, to mount the tmpfs that plays the full disk" >&2
    exit 1
fi

e2e_start "${1:-}"
disk="$E2E_DIR/disk"
mkdir "$disk"
full_disk_cleanup() {
    if [[ -n "$tavik_pid" ]] && kill -0 "$tavik_pid" 2>/dev/null; then
        kill "$tavik_pid" 2>/dev/null || true
        wait "$tavik_pid" 2>/dev/null || true
    fi
    if mountpoint -q "$disk"; then
        umount "$disk" || umount -l "$disk" || true
    fi
    e2e_cleanup
}
trap full_disk_cleanup EXIT

# Room for the executable and a little more; then the program folder is the disk.
exe_kib=$((($(stat -c %s "$E2E_PROGRAM/Tavik") + 1023) / 1024))
mount -t tmpfs -o "size=$((exe_kib + 256))k,mode=755" tavik-full-disk "$disk" ||
    e2e_fail "could not mount a tmpfs on $disk"
cp "$E2E_PROGRAM/Tavik" "$disk/"
E2E_PROGRAM=$disk

free_bytes() { df --output=avail -B1 "$disk" | tail -n 1 | tr -d ' '; }
# Fills the disk until only the given number of bytes is free.
leave_free() {
    rm -f "$disk/filler"
    local keep=$1 avail
    avail=$(free_bytes)
    dd if=/dev/zero of="$disk/filler" bs=4096 count=$(((avail - keep) / 4096)) status=none 2>/dev/null || true
    [[ "$(free_bytes)" == "$keep" ]] || e2e_fail "the disk has $(free_bytes) bytes free, not $keep"
}
# The settings file padded with one comment line to the given size.
pad_settings() {
    local missing=$(($1 - $(stat -c %s "$E2E_PROGRAM/Tavik.ini")))
    { printf '; '; head -c $((missing - 4)) /dev/zero | tr '\0' x; printf '\r\n'; } >>"$E2E_PROGRAM/Tavik.ini"
}
same_as_before() { cmp -s "$E2E_DIR/before.ini" "$E2E_PROGRAM/Tavik.ini"; }
expect_same() {
    same_as_before || e2e_fail "$1: the settings file changed; now: $(tr -d '\r' <"$E2E_PROGRAM/Tavik.ini" | head -c 300)"
    e2e_pass "$1: the settings file is byte for byte as before ($(stat -c %s "$E2E_PROGRAM/Tavik.ini") bytes)"
}
expect_no_leftovers() {
    local left
    left=$(cd "$disk" && ls -A | grep -vx -e Tavik -e Tavik.ini -e filler || true)
    [[ -z "$left" ]] || e2e_fail "files left behind on the disk: $left"
    e2e_pass "no temporary file left behind"
}
# The message box: a visible window named Tavik other than the main window.
message_up() {
    message_win=$(xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | grep -vx "$tavik_win" | head -n 1)
    [[ -n "$message_win" ]]
}
wtf_up() { xdotool search --onlyvisible --name '^WTF \?!$' >/dev/null 2>&1; }
# Starts Tavik and waits for its window; a "WTF ?!" box during start-up (about a file that a
# failed write emptied) fails at once.
launch() {
    (cd "$E2E_PROGRAM" && exec ./Tavik) >"$E2E_LOG" 2>&1 &
    tavik_pid=$!
    e2e_wait 30 bash -c "$(declare -f wtf_up); wtf_up || xdotool search --onlyvisible --name '^Tavik\$' | grep -q ." ||
        e2e_fail "no window named Tavik within 30 s"
    sleep 1
    if wtf_up; then
        e2e_shot "$1"
        e2e_fail "$2: a \"WTF ?!\" box at start-up; see $E2E_SHOT"
    fi
    e2e_find_window || e2e_fail "no window named Tavik"
    e2e_shot "$1"
    e2e_pass "$2: Tavik starts with no \"WTF ?!\" box"
}

# --- 1. No byte free, the usual settings file ---
e2e_settings
cp "$E2E_PROGRAM/Tavik.ini" "$E2E_DIR/before.ini"
leave_free 0
launch 01-started-on-full-disk "no byte free"
expect_same "after start-up (the launch could not be counted)"
# The user's look, read from the file the counter could not be written to.
e2e_expect_colour "the window has the user's background" 200 0 0 2050 255 "$(e2e_colour FormColor)"

# Enter in the options dialog is "OK".
e2e_open_options || e2e_fail "the options dialog did not open"
sleep 0.3
xdotool key Return
e2e_wait 10 message_up || {
    e2e_shot no-message
    e2e_fail "\"OK\" on a full disk showed no message; see $E2E_SHOT"
}
sleep 0.3
e2e_shot 02-ok-reported
e2e_pass "\"OK\" on a full disk is reported in a message box (see $E2E_SHOT)"
expect_same "after \"OK\""
xdotool windowactivate --sync "$message_win" 2>/dev/null || true
xdotool key Return
e2e_wait 10 bash -c '! xdotool search --onlyvisible --name "^Tavik Options$" >/dev/null 2>&1' ||
    e2e_fail "the options dialog stayed open after the message"

e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
expect_same "after closing"
expect_no_leftovers

# --- 2. 4 KB free, a settings file of 12000 bytes ---
rm -f "$disk/filler"
e2e_settings
pad_settings 12000
[[ "$(stat -c %s "$E2E_PROGRAM/Tavik.ini")" == 12000 ]] || e2e_fail "the padded settings file is not 12000 bytes"
cp "$E2E_PROGRAM/Tavik.ini" "$E2E_DIR/before.ini"
leave_free 4096
launch 03-started-with-4k-free "4 KB free"
expect_same "with 4 KB free, after start-up"
e2e_close
e2e_wait_exit 15
expect_same "with 4 KB free, after closing"
expect_no_leftovers

# --- 3. Room again: the same run writes its settings ---
rm -f "$disk/filler"
e2e_launch
e2e_wait 5 bash -c "tr -d '\r' <'$E2E_PROGRAM/Tavik.ini' | grep -qx 'Launched=42'" ||
    e2e_fail "with room again the launch is not counted: $(e2e_ini Stats Launched)"
e2e_pass "with room again the launch is counted (Launched=42)"
e2e_close
e2e_wait_exit 15
e2e_finish
