#!/usr/bin/env python3
"""Writes resources/bgm_maintheme.wav, the built-in main theme of the out-game screens: a
four-second loop at 120 beats a minute (two bars of four beats), a plucked melody over a soft
bass, made from sine partials with short attacks and decays, as 16-bit mono PCM at 16 kHz
(about 125 KiB). The loop starts and ends on silence, so it repeats without a click. The output
is deterministic; run it again after changing it and commit what it writes."""

import math
import os

from wavfile import frequency, write_wav

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "bgm_maintheme.wav")

RATE = 16000
BEAT = 0.5  # seconds
BEATS = 8

# (start beat, length in beats, MIDI note)
MELODY = [
    (0.0, 1.0, 72), (1.0, 0.5, 76), (1.5, 0.5, 79), (2.0, 1.0, 77), (3.0, 1.0, 74),
    (4.0, 1.0, 76), (5.0, 0.5, 72), (5.5, 0.5, 74), (6.0, 1.5, 71), (7.5, 0.5, 72),
]
BASS = [(0.0, 2.0, 48), (2.0, 2.0, 53), (4.0, 2.0, 45), (6.0, 2.0, 43)]


def voice(out, start, length, note, level, partials, decay):
    """Adds one note: sine partials (multiple, weight) under a 10 ms attack and an exponential
    decay, ended by a 20 ms release inside its length."""
    first = int(start * BEAT * RATE)
    count = int(length * BEAT * RATE)
    f = frequency(note)
    attack, release = int(0.01 * RATE), int(0.02 * RATE)
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-t * decay) * min(1.0, i / attack, (count - i) / release)
        sample = sum(w * math.sin(2 * math.pi * f * m * t) for m, w in partials)
        out[first + i] += level * envelope * sample


def main():
    samples = [0.0] * int(BEATS * BEAT * RATE)
    for start, length, note in MELODY:
        voice(samples, start, length, note, 0.30, [(1, 1.0), (2, 0.35), (3, 0.15)], 3.0)
    for start, length, note in BASS:
        voice(samples, start, length, note, 0.25, [(1, 1.0), (2, 0.2)], 0.8)
    write_wav(OUT, samples, RATE)


if __name__ == "__main__":
    main()
