#!/usr/bin/env python3
"""Records what a PulseAudio sink plays and finds Tavik's cues in it.

  cue_sound.py record SECONDS OUT SINK
      Records the sink's monitor with parec (44100 Hz, 16-bit mono) into OUT.raw, and beside
      it, in OUT.stamps, the wall-clock time at which each piece of the stream arrived. OUT.ready
      appears once the stream flows. A sample's time is the arrival of its piece less the
      samples after it in that piece: never earlier than the sample was played, later by at
      most the recording latency (5 ms asked), so a latency measured with it errs on the long
      side.
  cue_sound.py analyze OUT TRACE SCREEN EXPECTED...
      Finds the cues in the recording by their pitch and matches them, in order, with the
      cues Tavik traced ("tavik-cue NAME TIME" lines of TRACE) and with the screen changes
      of SCREEN (screen_changes.py); EXPECTED is the cues that must be heard, in order, each
      as NAME@REGION, REGION being the screen rectangle whose change the cue follows, or as
      NAME@REGION=HEARD where the coach's file for cue NAME is the built-in cue HEARD. Prints a
      line per cue and fails unless each was heard within 50 ms of its screen change and
      nothing else was heard.
  cue_sound.py silent OUT
      Fails unless the recording holds only silence.
  cue_sound.py pad IN OUT BYTES
      Writes the WAV file IN to OUT with a chunk of BYTES bytes before its sound chunk: a file
      by the rules, on which Qt 6.4's sample loader waits for good when BYTES exceeds 16 KiB.
"""
import array
import bisect
import json
import os
import struct
import subprocess
import sys
import time

# The built-in cues are written by scripts/make_cues.py: their rate and notes come from there,
# imported without leaving a bytecode cache in the scripts folder.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from make_cues import CUES, RATE  # noqa: E402

# The first note of each built-in cue.
PITCH = {name: notes[0][0] for name, notes in CUES.items()}
LOUD = 2000  # a sample above this is sound (the cues peak near 16000 at full volume)
NOTE_GAP_S = 0.15  # silence within one cue is shorter than this
WINDOW_MS = 50


def record(seconds, out, sink):
    parec = subprocess.Popen(["parec", "-d", sink + ".monitor", "--raw", "--format=s16le",
                              "--rate=%d" % RATE, "--channels=1", "--latency-msec=5"],
                             stdout=subprocess.PIPE)
    fd = parec.stdout.fileno()
    data = bytearray()
    stamps = []
    end = None
    while end is None or time.time() < end:
        piece = os.read(fd, 65536)
        now = time.time()
        if not piece:
            break
        if end is None:
            end = now + seconds
            open(out + ".ready", "w").close()
        data += piece
        stamps.append((len(data) // 2, now))
    parec.terminate()
    parec.wait()
    with open(out + ".raw", "wb") as f:
        f.write(data)
    with open(out + ".stamps", "w") as f:
        json.dump(stamps, f)


def load(out):
    samples = array.array("h")
    with open(out + ".raw", "rb") as f:
        samples.frombytes(f.read())
    with open(out + ".stamps") as f:
        stamps = json.load(f)
    return samples, stamps


def sample_time(stamps, ends, i):
    k = min(bisect.bisect_right(ends, i), len(stamps) - 1)
    return stamps[k][1] - (stamps[k][0] - i) / RATE


def pitch(samples, start):
    # Zero crossings over 30 ms, past the 4 ms fade-in.
    a, b = start + int(RATE * 0.006), start + int(RATE * 0.036)
    crossings = sum(1 for i in range(a, min(b, len(samples) - 1))
                    if (samples[i] < 0) != (samples[i + 1] < 0))
    return crossings / 2 / 0.03


def heard(samples, stamps):
    """The cues of the recording: (time, pitch, name) of each onset."""
    ends = [s[0] for s in stamps]
    cues = []
    last_loud = None
    for i, value in enumerate(samples):
        if abs(value) <= LOUD:
            continue
        if last_loud is None or i - last_loud > RATE * NOTE_GAP_S:
            hz = pitch(samples, i)
            name = min(PITCH, key=lambda n: abs(PITCH[n] - hz))
            if abs(PITCH[name] - hz) > PITCH[name] * 0.05:
                name = "unknown"
            cues.append((sample_time(stamps, ends, i), hz, name))
        last_loud = i
    return cues


def analyze(out, trace_path, screen_path, expected):
    samples, stamps = load(out)
    traced = []
    with open(trace_path, errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[0] == "tavik-cue":
                traced.append((parts[1], float(parts[2])))
    changes = {}
    with open(screen_path) as f:
        for line in f:
            name, t = line.split()
            changes.setdefault(name, []).append(float(t))
    sounds = heard(samples, stamps)
    ok = True
    if [n for n, _ in traced] != [e.split("@")[0] for e in expected]:
        print("traced cues %s, expected %s" % ([n for n, _ in traced], expected))
        ok = False
    # The built-in cue whose sound each expected cue makes.
    sounding = [e.split("=")[1] if "=" in e else e.split("@")[0] for e in expected]
    if [n for _, _, n in sounds] != sounding:
        print("heard %s, expected %s" % ([(n, round(hz)) for _, hz, n in sounds], expected))
        ok = False
    if not ok:
        return False
    worst = 0.0
    for (name, at), (onset, hz, _), want in zip(traced, sounds, expected):
        region = want.split("@")[1].split("=")[0]
        # The screen change the cue follows: the first one of its rectangle from 20 ms before
        # the trace on (the trace is written as the tick has set the new text, before the
        # window paints it).
        after = [t for t in changes.get(region, []) if t >= at - 0.02]
        if not after:
            print("%s: no change of %s on the screen after the cue" % (name, region))
            return False
        screen = after[0]
        latency = (onset - screen) * 1000
        worst = max(worst, abs(latency))
        print("%-12s %4.0f Hz  text set %.3f  screen %+5.1f ms  sound %+5.1f ms after the screen"
              % (name, hz, at % 100, (screen - at) * 1000, latency))
        if abs(latency) > WINDOW_MS or (screen - at) * 1000 > WINDOW_MS:
            ok = False
    print("worst cue onset %.1f ms from its screen change" % worst)
    return ok


def silent(out):
    samples, _ = load(out)
    loudest = max((abs(v) for v in samples), default=0)
    print("%.1f s recorded, loudest sample %d" % (len(samples) / RATE, loudest))
    return len(samples) > RATE and loudest <= 64


def pad(source, out, size):
    with open(source, "rb") as f:
        wav = f.read()
    at = 12
    while wav[at:at + 4] != b"data":
        at += 8 + struct.unpack_from("<I", wav, at + 4)[0]
        at += at & 1
    padded = wav[:at] + b"JUNK" + struct.pack("<I", size) + bytes(size + (size & 1)) + wav[at:]
    with open(out, "wb") as f:
        f.write(padded[:4] + struct.pack("<I", len(padded) - 8) + padded[8:])


def main():
    command = sys.argv[1]
    if command == "record":
        record(float(sys.argv[2]), sys.argv[3], sys.argv[4])
        return 0
    if command == "analyze":
        return 0 if analyze(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]) else 1
    if command == "silent":
        return 0 if silent(sys.argv[2]) else 1
    if command == "pad":
        pad(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
