#!/usr/bin/env python3
"""Writes resources/Audio/se_chapter_clear.wav, the chapter-clear screen's sound: a rising
three-note chime (a major triad, then its octave) of sine partials with short attacks and
bell-like decays, 0.9 s of 16-bit mono PCM at 16 kHz (about 28 KiB), starting and ending on
silence. The output is deterministic; run it again after changing it and commit what it
writes."""

import os

from wavfile import chime, write_wav

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Audio", "se_chapter_clear.wav")

RATE = 16000
LENGTH = 0.9  # seconds

# (start s, MIDI note)
NOTES = [(0.00, 76), (0.12, 79), (0.24, 84)]


def main():
    notes = [(start, note, 5.0) for start, note in NOTES]
    write_wav(OUT, chime(LENGTH, RATE, notes, 0.005, 0.03, (2, 0.3), 0.22), RATE)

if __name__ == "__main__":
    main()
