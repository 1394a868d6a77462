#!/usr/bin/env bash
# The set-up's apt-get steps (scripts/apt_get_waiting.sh) wait while another package manager
# holds the locks they need, and give up with a message once the wait is over.
#
# apt works on a package state of its own in a temporary folder here (APT_CONFIG): a copy of
# dpkg's status, empty package lists and no package sources. Its locks are the same files as
# on the system, relative to that folder, so the check holds them without stopping any real
# package manager on the machine, downloads nothing and changes nothing: the package it
# "installs" is already installed. Each lock is held for a few seconds; the whole check takes
# about 20 s.
#
# usage: tests/scripts/apt_lock_wait.sh    (as root, as apt-get install must run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
waiting="$here/../../scripts/apt_get_waiting.sh"
name=apt_lock_wait
passed=0
fail() {
    echo "FAIL [$name]: $*" >&2
    exit 1
}
pass() {
    passed=$((passed + 1))
    echo "ok   $*"
}
((EUID == 0)) || fail "run as root: apt-get install takes dpkg's locks only as root"
for tool in apt-get apt-config python3 timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh --test installs it)"
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavik-apt-lock.XXXXXX")
holders=()
cleanup() {
    local pid
    for pid in "${holders[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/dpkg/updates" "$dir/state/lists/partial" "$dir/cache/archives/partial" \
    "$dir/sources.list.d" "$dir/log"
cp /var/lib/dpkg/status "$dir/dpkg/status"
: >"$dir/sources.list"
cat >"$dir/apt.conf" <<EOF
Dir::State "$dir/state/";
Dir::State::Lists "$dir/state/lists/";
Dir::State::status "$dir/dpkg/status";
Dir::Cache "$dir/cache/";
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/sources.list.d/";
Dir::Log "$dir/log/";
EOF
export APT_CONFIG="$dir/apt.conf"
frontend_lock="$dir/dpkg/lock-frontend"
dpkg_lock="$dir/dpkg/lock"
lists_lock="$dir/state/lists/lock"
archives_lock="$dir/cache/archives/lock"
# bash is installed wherever this runs, and with no package lists it has no newer version.
package=bash

# The set-up must see this state, not the system's: else the check would hold the wrong files.
status='' lists=''
eval "$(apt-config shell status Dir::State::status lists Dir::State::Lists/d)"
[[ "$status" == "$dir/dpkg/status" && "$lists" == "$dir/state/lists/" ]] ||
    fail "APT_CONFIG is not taken: apt sees $status and $lists"

# Holds LOCK_FILES for SECONDS as apt and dpkg do (fcntl record locks; flock(1) takes another
# kind, which apt does not see) and returns once they are held.
hold_locks() {
    local seconds=$1
    shift
    rm -f "$dir/held"
    python3 - "$seconds" "$dir/held" "$@" <<'PY' &
import fcntl, sys, time
seconds, ready, files = float(sys.argv[1]), sys.argv[2], sys.argv[3:]
handles = [open(f, "a") for f in files]
for h in handles:
    fcntl.lockf(h, fcntl.LOCK_EX | fcntl.LOCK_NB)
open(ready, "w").close()
time.sleep(seconds)
PY
    holders+=($!)
    local tries=0
    until [[ -e "$dir/held" ]]; do
        ((++tries < 100)) || fail "could not take the locks $*"
        sleep 0.05
    done
}
release_locks() {
    wait "${holders[-1]}" 2>/dev/null || true
    unset 'holders[-1]'
}

# Runs the set-up's step with a hard bound of 60 s; sets step_status, step_seconds, step_output.
run_step() {
    local start=$EPOCHREALTIME
    step_status=0
    step_output=$(timeout 60 "$waiting" "$@" 2>&1) || step_status=$?
    step_seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# The holder must really stop apt-get: else the waits below would prove nothing.
hold_locks 3 "$frontend_lock" "$dpkg_lock"
plain_status=0
DEBIAN_FRONTEND=noninteractive apt-get install -y "$package" >"$dir/plain.log" 2>&1 || plain_status=$?
((plain_status == 100)) || fail "apt-get install while the dpkg locks are held ended with $plain_status, not 100"
grep -q "$frontend_lock" "$dir/plain.log" || fail "apt-get did not name $frontend_lock: $(cat "$dir/plain.log")"
release_locks
pass "a plain apt-get install ends with status 100 while another holds $frontend_lock"

# What another package manager holds | the step that must wait for it.
cases=(
    "apt-get install elsewhere|$frontend_lock $dpkg_lock|install -y --no-install-recommends $package"
    "dpkg alone, under a frontend|$dpkg_lock|install -y --no-install-recommends $package"
    "a download into apt's archives|$archives_lock|install -y --no-install-recommends $package"
    "apt-get update elsewhere|$lists_lock|update"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what locks step <<<"$case"
    read -r -a lock_files <<<"$locks"
    read -r -a step_args <<<"$step"
    hold_locks 3 "${lock_files[@]}"
    TAVIK_APT_WAIT=30 run_step "${step_args[@]}"
    release_locks
    ((step_status == 0)) ||
        fail "$what: apt_get_waiting.sh $step ended with status $step_status: $step_output"
    at_least "$step_seconds" 2.5 ||
        fail "$what: apt_get_waiting.sh $step was done in $step_seconds s, before the 3 s lock ended"
    pass "$what: '$step' waited for the lock and succeeded ($step_seconds s)"
done

# A lock held beyond the wait: the step gives up in time, with a message that names the lock.
for case in "install -y $package|$frontend_lock" "update|$lists_lock"; do
    IFS='|' read -r step lock <<<"$case"
    read -r -a step_args <<<"$step"
    hold_locks 8 "$lock"
    TAVIK_APT_WAIT=2 run_step "${step_args[@]}"
    kill "${holders[-1]}" 2>/dev/null || true
    release_locks
    ((step_status != 0 && step_status != 124)) ||
        fail "'$step' with a lock held beyond TAVIK_APT_WAIT=2 ended with status $step_status"
    at_least 6 "$step_seconds" || fail "'$step' gave up only after $step_seconds s (TAVIK_APT_WAIT=2)"
    grep -q "$lock" <<<"$step_output" || fail "'$step' gave up without naming $lock: $step_output"
    pass "'$step' gives up after TAVIK_APT_WAIT=2 s ($step_seconds s, status $step_status), naming $lock"
done

# Nothing of the machine's own package state was touched.
[[ ! -e "$dir/log/history.log" ]] || fail "apt-get ran dpkg: $(cat "$dir/log/history.log")"
pass "no package was installed or removed"
echo "$name: $passed passed, 0 failed (${SECONDS} s)"
