#!/usr/bin/env bash
# apt-get update or install that waits for another package manager to finish (the desktop's
# updater, an apt-get in another terminal) instead of ending at once with status 100 because
# that one holds a lock apt-get needs. It waits TAVIK_APT_WAIT seconds at most (600 by default),
# then says which lock is still held and by what.
#
# apt-get waits for the dpkg locks by itself when DPkg::Lock::Timeout is set, but not for the
# lock of the package lists (apt-get update) nor for that of the download folder (install): for
# those this script waits while the lock is held and runs apt-get again.
#
# usage: scripts/apt_get_waiting.sh update | install APT_GET_ARGUMENTS...
set -euo pipefail
wait_seconds=${TAVIK_APT_WAIT:-600}
[[ "$wait_seconds" =~ ^[0-9]+$ ]] || {
    echo "TAVIK_APT_WAIT must be a number of seconds, not '$wait_seconds'" >&2
    exit 2
}
export DEBIAN_FRONTEND=noninteractive

# The folders as apt-get sees them, APT_CONFIG and /etc/apt/apt.conf.d included.
lists='' archives=''
eval "$(apt-config shell lists Dir::State::Lists/d archives Dir::Cache::Archives/d)"

# Prints the process that holds a lock on FILE (apt and dpkg take POSIX record locks, which
# /proc/locks lists by device and inode); false when none does.
lock_holder() {
    local file=$1 major minor inode
    [[ -e "$file" ]] || return 1
    read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$file")
    local id
    printf -v id '%02x:%02x:%d' "$major" "$minor" "$inode"
    # A line "N: -> ..." is a process waiting for the lock, not holding it.
    awk -v id="$id" '$2 != "->" && $6 == id { print $5; found = 1; exit } END { exit !found }' \
        /proc/locks
}
process_name() { cat "/proc/$1/comm" 2>/dev/null || echo "ended"; }

# Runs apt-get with the arguments after LOCK_FILE; while another process holds LOCK_FILE it
# waits, before the run and after a run that failed, until the deadline.
run_waiting() {
    local lock=$1
    shift
    local deadline=$((SECONDS + wait_seconds)) told=false holder status
    while :; do
        while holder=$(lock_holder "$lock"); do
            if ((SECONDS >= deadline)); then
                echo "$lock is still held by process $holder ($(process_name "$holder")) after" \
                    "$wait_seconds s: run this again once that package manager is done" \
                    "(TAVIK_APT_WAIT=SECONDS waits longer)." >&2
                return 100
            fi
            if [[ "$told" == false ]]; then
                echo "Waiting for process $holder ($(process_name "$holder")), which holds $lock," \
                    "to finish (at most $wait_seconds s) ..."
                told=true
            fi
            sleep 1
        done
        status=0
        apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" ||
            status=$?
        # A failure while the lock is held again is another package manager that started
        # in between: wait for it as well.
        if ((status != 0 && SECONDS < deadline)) && lock_holder "$lock" >/dev/null; then
            continue
        fi
        return "$status"
    done
}

case "${1:-}" in
update) run_waiting "${lists}lock" "$@" ;;
install) run_waiting "${archives}lock" "$@" ;;
*)
    echo "usage: $0 update | install APT_GET_ARGUMENTS..." >&2
    exit 2
    ;;
esac
