#!/usr/bin/env python3
"""Writes the demo drama's ending banners in resources/UI/Ending: for each ending's priority n
(1 to 3) "ending_banner_000n_unlock.png" (a bright scene of its own colours and motif: a low sun,
waves, stars) and "ending_banner_000n_lock.png" (the same scene darkened to grey with a padlock
in its middle), 8-bit RGBA PNG. The output is deterministic; run it again after changing it and
commit what it writes."""

import math
import os

from pngfile import png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "UI", "Ending")

WIDTH, HEIGHT = 394, 120

# (top colour, bottom colour, motif colour, motif)
SCENES = {
    1: ((250, 170, 90), (150, 60, 120), (255, 236, 160), "sun"),
    2: ((90, 200, 220), (20, 70, 140), (220, 250, 255), "waves"),
    3: ((120, 90, 210), (25, 20, 70), (255, 250, 200), "stars"),
}


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def motif_strength(kind, x, y):
    """How much of the motif colour the pixel takes, 0 to 1."""
    if kind == "sun":
        d = math.hypot(x - WIDTH * 0.72, y - HEIGHT * 0.78) - 34
        return max(0.0, min(1.0, 0.5 - d))
    if kind == "waves":
        for row in range(3):
            base = HEIGHT * (0.55 + 0.15 * row)
            wave = base + 5 * math.sin(x / 14.0 + row * 1.7)
            if abs(y - wave) < 1.6:
                return 1.0
        return 0.0
    # A fixed scatter of small stars.
    for i in range(18):
        sx = (i * 97 + 31) % WIDTH
        sy = (i * 53 + 11) % int(HEIGHT * 0.7)
        if math.hypot(x - sx, y - sy) < 2.2:
            return 1.0
    return 0.0


def padlock(x, y):
    """Whether the pixel is on the padlock drawn in the middle of a locked banner."""
    cx, cy = WIDTH / 2, HEIGHT / 2
    body = abs(x - cx) <= 18 and cy - 4 <= y <= cy + 26
    ring_d = math.hypot(x - cx, y - (cy - 6))
    ring = 9 <= ring_d <= 15 and y <= cy - 4
    keyhole = math.hypot(x - cx, y - (cy + 8)) < 4 or (abs(x - cx) < 2 and cy + 8 <= y <= cy + 18)
    return (body or ring) and not keyhole


def scene(n, locked):
    top, bottom, colour, kind = SCENES[n]

    def pixel(x, y):
        rgb = mix(top, bottom, y / (HEIGHT - 1))
        rgb = mix(rgb, colour, motif_strength(kind, x, y))
        # A darker band on the left keeps the title readable.
        rgb = mix(rgb, (0, 0, 0), 0.35 * max(0.0, 1.0 - x / (WIDTH * 0.6)))
        if locked:
            grey = int(0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2])
            rgb = mix((grey, grey, grey), (20, 20, 24), 0.55)
            if padlock(x, y):
                rgb = (170, 170, 176)
        return rgb + (255,)

    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in SCENES:
        for kind, locked in (("unlock", False), ("lock", True)):
            with open(os.path.join(OUT, "ending_banner_%04d_%s.png" % (n, kind)), "wb") as f:
                f.write(png(WIDTH, HEIGHT, scene(n, locked)))


if __name__ == "__main__":
    main()
