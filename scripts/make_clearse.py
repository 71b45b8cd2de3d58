#!/usr/bin/env python3
"""Writes resources/Audio/se_chapter_clear.wav, the chapter-clear screen's sound: a rising
three-note chime (a major triad, then its octave) of sine partials with short attacks and
bell-like decays, 0.9 s of 16-bit mono PCM at 16 kHz (about 28 KiB), starting and ending on
silence. The output is deterministic; run it again after changing it and commit what it
writes."""

import math
import os

from wavfile import frequency, write_wav

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Audio", "se_chapter_clear.wav")

RATE = 16000
LENGTH = 0.9  # seconds

# (start s, MIDI note)
NOTES = [(0.00, 76), (0.12, 79), (0.24, 84)]


def main():
    samples = [0.0] * int(LENGTH * RATE)
    attack, release = int(0.005 * RATE), int(0.03 * RATE)
    for start, note in NOTES:
        first = int(start * RATE)
        count = len(samples) - first
        f = frequency(note)
        for i in range(count):
            t = i / RATE
            envelope = math.exp(-t * 5.0) * min(1.0, i / attack, (count - i) / release)
            sample = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t)
            samples[first + i] += 0.22 * envelope * sample
    write_wav(OUT, samples, RATE)


if __name__ == "__main__":
    main()
