#!/usr/bin/env python3
"""Writes the game-over page's assets: its two button faces in resources/UI/GameOver
(button_yellow.png for a price in rubies, button_blue.png for any other; rounded bars with a
lighter top edge, 8-bit RGBA PNG) and its sound, resources/Audio/se_game_over.wav (three falling
notes with soft decays, 1.2 s of 16-bit mono PCM at 16 kHz). The output is deterministic; run it
again after changing it and commit what it writes."""

import math
import os

from pngfile import png
from wavfile import chime, write_wav

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.join(HERE, "..", "resources", "UI", "GameOver")
SOUND = os.path.join(HERE, "..", "resources", "Audio", "se_game_over.wav")

WIDTH, HEIGHT, RADIUS = 160, 32, 12


def face(base, light):
    def pixel(x, y):
        # Distance outside the rounded rectangle's core, in pixels.
        cx = min(max(x + 0.5, RADIUS), WIDTH - RADIUS)
        cy = min(max(y + 0.5, RADIUS), HEIGHT - RADIUS)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - RADIUS
        if d > 0.5:
            return (0, 0, 0, 0)
        alpha = int(255 * min(1.0, 0.5 - d))
        colour = light if y < 5 else base
        return colour + (alpha,)
    return pixel


RATE = 16000
LENGTH = 1.2  # seconds
# (start s, MIDI note)
NOTES = [(0.00, 67), (0.22, 63), (0.44, 58)]


def sound():
    notes = [(start, note, 3.0) for start, note in NOTES]
    return chime(LENGTH, RATE, notes, 0.01, 0.05, (3, 0.25), 0.25)


def main():
    os.makedirs(UI, exist_ok=True)
    faces = {"button_yellow": ((232, 186, 58), (250, 222, 140)),
             "button_blue": ((58, 122, 210), (140, 182, 240))}
    for name, (base, light) in faces.items():
        with open(os.path.join(UI, name + ".png"), "wb") as f:
            f.write(png(WIDTH, HEIGHT, face(base, light)))
    write_wav(SOUND, sound(), RATE)


if __name__ == "__main__":
    main()
