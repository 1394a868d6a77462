#!/usr/bin/env bash
# The real Tavik under Xvfb follows the log of a real game server: Debian's openarena-server
# (ioquake3's dedicated server with the OpenArena game), started here on 127.0.0.1 only, with
# four bots playing team deathmatch on dm6ish, a warm-up and a one-minute match. The log is
# named in the settings before the server writes it, so Tavik waits for the file. Checked on
# the screen (server_log_watch.py): each pickup of a mapped item starts its row within 100 ms
# of the line's arrival, the match clock starts with the match (not with the warm-up) and
# stops at "Exit:", and the pickups of the warm-up and of dropped items leave the rows as they
# were. The server is stopped by its process id; nothing leaves the machine. About 2 minutes.
#
# usage: tests/e2e/server_log.sh BUILD_DIR   (same variables as run_e2e.sh)
set -euo pipefail
E2E_NAME=server_log
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

server=/usr/games/openarena-server
[[ -x "$server" ]] || e2e_fail "$server is missing (scripts/setup.sh --test installs openarena-server)"
e2e_start "${1:-}"

home="$E2E_DIR/home"
log="$home/.openarena/baseoa/games.log"
mkdir -p "$home"
# No last-seconds colour: a row in the active colour counts, any other is free.
e2e_settings LastSeconds=0
printf '%s\r\n' '[ServerLog]' "File=$log" >>"$E2E_PROGRAM/Tavik.ini"
e2e_launch
e2e_load_map dm6ish.txt
e2e_shot 01-loaded

rects=()
for top in "${ROW_TOPS[@]}"; do
    rects+=("$(e2e_screen_rect $(countdown "$top"))")
done
active=$(e2e_colour ActiveTimerColor)
idle=$(e2e_colour IdleTimerColor)

# A port of the loopback address alone; no master server, no heartbeat (dedicated 1 is a LAN
# server), IPv4 only.
port=$((27960 + RANDOM % 1000))
HOME="$home" "$server" +set net_enabled 1 +set net_ip 127.0.0.1 +set net_port "$port" \
    +set dedicated 1 +set sv_master1 "" +set sv_master2 "" +set sv_master3 "" \
    +set sv_master4 "" +set sv_master5 "" +set g_log games.log +set g_logsync 1 \
    +set g_gametype 3 +set timelimit 1 +set fraglimit 0 +set bot_minplayers 4 \
    +set g_doWarmup 1 +set g_warmup 10 +map dm6ish >"$E2E_DIR/server.log" 2>&1 &
server_pid=$!
e2e_pids+=("$server_pid")
e2e_note "openarena-server (pid $server_pid) on 127.0.0.1:$port"

python3 "$E2E_HERE/server_log_watch.py" "$log" "$E2E_PROGRAM/dm6ish.txt" 150 100 \
    "${active// /,}" "${idle// /,}" "$(e2e_screen_rect "${CLOCK[@]}")" \
    "$(e2e_screen_rect "${STATUS[@]}")" "${rects[@]}" >"$E2E_DIR/watch.out" 2>&1 || {
    status=$?
    e2e_shot failed
    cat "$E2E_DIR/watch.out" >&2
    echo "--- the server's log:" >&2
    tail -n 30 "$log" >&2 || true
    e2e_fail "the check of the screen against the server's log failed ($status); see $E2E_SHOT"
}
e2e_shot 02-after-exit
while IFS= read -r line; do
    case $line in
    ok*) e2e_pass "${line#ok   }" ;;
    *) e2e_note "$line" ;;
    esac
done <"$E2E_DIR/watch.out"
for classname in item_armor_body item_armor_combat item_health_mega weapon_rocketlauncher; do
    grep -q "Item: [0-9]* $classname\$" "$log" || e2e_note "the bots picked up no $classname"
done
grep -q 'Warmup:' "$log" || e2e_fail "the server wrote no warm-up"

kill "$server_pid"
e2e_wait 10 e2e_ended "$server_pid" || e2e_fail "the server did not stop"
e2e_pass "the server (pid $server_pid) stopped"
kill -0 "$tavik_pid" 2>/dev/null || e2e_fail "Tavik ended"
e2e_close
e2e_wait_exit 15
e2e_pass "the close request ends Tavik with status 0"
e2e_finish
