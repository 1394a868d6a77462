# A sound server of the end-to-end run's own: PulseAudio with one null sink, which plays into
# nothing and can be recorded through its monitor. Sourced after lib.sh, once e2e_start ran.

E2E_SINK=tavik_cues

# Starts the server (as root too: it runs as the test's own, on a socket in the run's folder)
# and points every client started afterwards at it. A silent stream with a 5 ms latency keeps
# the null sink rendering in real time, as a sound card plays: idle, it would render seconds
# ahead in one go, and a recording of it would hold no times.
e2e_pulse_start() {
    e2e_need pulseaudio pactl parec pacat
    local home="$E2E_DIR/pulse"
    mkdir -p "$home"
    HOME="$home" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no --log-target=stderr \
        --load="module-null-sink sink_name=$E2E_SINK rate=44100 channels=1" \
        --load="module-native-protocol-unix socket=$home/native auth-anonymous=1" \
        >"$E2E_DIR/pulseaudio.log" 2>&1 &
    e2e_pids+=($!)
    export PULSE_SERVER="unix:$home/native"
    e2e_wait 10 pactl info >/dev/null 2>&1 ||
        e2e_fail "PulseAudio did not start: $(tail -n 5 "$E2E_DIR/pulseaudio.log")"
    pacat --playback -d "$E2E_SINK" --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=5 /dev/zero &
    e2e_pids+=($!)
    e2e_note "PulseAudio with the null sink $E2E_SINK on $PULSE_SERVER"
}

# Records the sink for the given seconds into the files OUT.*; returns once the stream flows.
e2e_record_start() {
    local seconds=$1 out=$2
    rm -f "$out".*
    python3 "$E2E_HERE/cue_sound.py" record "$seconds" "$out" "$E2E_SINK" &
    e2e_record_pid=$!
    e2e_pids+=($!)
    e2e_wait 10 test -e "$out.ready" || e2e_fail "parec recorded nothing from $E2E_SINK within 10 s"
}
e2e_record_wait() {
    wait "$e2e_record_pid" || e2e_fail "the recording failed"
}
