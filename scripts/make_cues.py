#!/usr/bin/env python3
"""Writes Tavik's built-in sound cues, resources/cues/*.wav: short tones, 44100 Hz, 16-bit mono.

Each cue has its own pitch and shape, so the coach tells them apart without looking (and the
end-to-end check tells them apart by pitch): a short high blip for a row's last seconds, a
rising pair for an item that is back, three beeps for the match clock's last minute, a
falling run for the end of the match, and a low falling "uh-oh" for a row's hotkey pressed while
the match clock is not running (below every other cue, so it never sounds like a timing cue). Every note fades in and out over 4 ms, so it starts and
stops without a click, and every cue ends in 300 ms of silence: an audio stream that is closed
as soon as its data is sent then loses only silence, never the end of the tone.

usage: scripts/make_cues.py   (run from anywhere; rewrites the files in place)
"""
import math
import os
import struct
import wave

RATE = 44100
AMPLITUDE = 0.5
FADE_S = 0.004
TAIL_S = 0.3

# Each cue: notes of (frequency in Hz, length in seconds); frequency 0 is a pause.
CUES = {
    "last-seconds": [(1320, 0.09)],
    "back": [(880, 0.11), (1760, 0.16)],
    "last-minute": [(660, 0.08), (0, 0.06), (660, 0.08), (0, 0.06), (660, 0.08)],
    "match-end": [(990, 0.15), (660, 0.15), (440, 0.3)],
    # Its first note stays above 333 Hz: the end-to-end check reads the pitch from 30 ms of
    # zero crossings, one crossing off in that time is 17 Hz, and it allows 5 %.
    "refused": [(392, 0.08), (0, 0.04), (294, 0.14)],
}


def samples(notes):
    out = []
    for freq, length in notes:
        n = int(RATE * length)
        fade = int(RATE * FADE_S)
        for i in range(n):
            if freq == 0:
                out.append(0)
                continue
            envelope = min(1.0, i / fade, (n - 1 - i) / fade)
            value = AMPLITUDE * envelope * math.sin(2 * math.pi * freq * i / RATE)
            out.append(int(round(32767 * value)))
    out.extend([0] * int(RATE * TAIL_S))
    return out


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cues")
    os.makedirs(folder, exist_ok=True)
    for name, notes in CUES.items():
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", s) for s in samples(notes)))


if __name__ == "__main__":
    main()
