#!/usr/bin/env python3
"""Writes the QTE items' sounds to resources/Audio: se_qte_success.wav (two quick rising notes),
se_qte_failed.wav (a falling low buzz), se_qte_tap.wav (a short click), se_qte_finish.wav (a
bright chord) and se_qte_timeout.wav (two low notes), each 16-bit mono PCM at 16 kHz starting
and ending on silence. The output is deterministic; run it again after changing it and commit
what it writes."""

import os

from wavfile import chime, write_wav

HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.join(HERE, "..", "resources", "Audio")
RATE = 16000

# name: (length s, [(start s, MIDI note, decay per s)], square-ish partial weight)
SOUNDS = {
    "se_qte_success": (0.45, [(0.0, 79, 8.0), (0.09, 86, 6.0)], 0.2),
    "se_qte_failed": (0.5, [(0.0, 50, 5.0), (0.12, 45, 5.0)], 0.6),
    "se_qte_tap": (0.08, [(0.0, 91, 40.0)], 0.1),
    "se_qte_finish": (0.6, [(0.0, 72, 5.0), (0.0, 76, 5.0), (0.0, 79, 5.0)], 0.2),
    "se_qte_timeout": (0.6, [(0.0, 55, 4.0), (0.2, 48, 4.0)], 0.5),
}


def main():
    for name, (length, notes, partial) in SOUNDS.items():
        samples = chime(length, RATE, notes, 0.004, 0.02, (3, partial), 0.2)
        write_wav(os.path.join(AUDIO, name + ".wav"), samples, RATE)


if __name__ == "__main__":
    main()
