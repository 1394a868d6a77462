#!/usr/bin/env bash
# The real Tavik started where there is no display (a terminal, an ssh session, a service):
# one line on standard error that says what to do, and status 1, with no X server and no
# Wayland compositor, with a bad argument too, and with DISPLAY naming a server that is not
# there. --help still answers without a display. Takes about 2 s.
#
# usage: tests/e2e/no_display.sh BUILD_DIR
set -euo pipefail
E2E_NAME=no_display
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_run_folder
e2e_program_folder "${1:-}"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM
advice=": set DISPLAY or run it from a desktop session"

# Runs Tavik with the given variables and arguments; sets status and err.
run_without_display() { # VARIABLE=VALUE... -- ARGUMENTS...
    local vars=()
    while [[ "$1" != -- ]]; do
        vars+=("$1")
        shift
    done
    shift
    status=0
    (cd "$E2E_PROGRAM" && exec timeout 20 env "${vars[@]}" ./Tavik "$@") \
        >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
    err=$(cat "$E2E_DIR/err")
}

expect_one_line() { # WHAT EXPECTED
    ((status == 1)) || e2e_fail "$1: status $status, not 1; standard error: $err"
    [[ "$err" == "$2" ]] || e2e_fail "$1: standard error is not the one line \"$2\" but: $err"
    [[ ! -s "$E2E_DIR/out" ]] || e2e_fail "$1: standard output is not empty: $(cat "$E2E_DIR/out")"
    e2e_pass "$1: \"$2\", status 1"
}

nothing="tavik: cannot open the display (neither DISPLAY nor WAYLAND_DISPLAY is set)$advice"
run_without_display XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" --
expect_one_line "no display at all" "$nothing"
run_without_display XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" -- --bogus
expect_one_line "no display and a bad argument" "$nothing"
run_without_display DISPLAY=:7777 XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" --
expect_one_line "DISPLAY names no server" "tavik: cannot open the display :7777$advice"
run_without_display DISPLAY=:7777 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" --
expect_one_line "QT_QPA_PLATFORM=xcb and no server" "tavik: cannot open the display :7777$advice"
[[ ! -e "$E2E_PROGRAM/Tavik.ini" ]] || e2e_fail "a start without a display wrote Tavik.ini"
e2e_pass "nothing was written"

run_without_display XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" -- --help
((status == 0)) || e2e_fail "--help without a display: status $status; $err"
grep -q 'Usage:' "$E2E_DIR/out" || e2e_fail "--help without a display printed no usage"
e2e_pass "--help answers without a display"
e2e_finish
