#!/usr/bin/env python3
"""Writes the QTE items' sprites to resources/UI/QTE: the timing dial (dial.png, a dark disc
with a light rim), its success arc (arc.png, a ring the gauge fills radially), the countdown
digits of the rapid-tap QTE (count_1.png .. count_3.png, seven-segment figures) and its hit
effect (hit.png, a soft burst). 8-bit RGBA PNG; deterministic, so run it again after changing
it and commit what it writes."""

import math
import os

from pngfile import png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "UI", "QTE")


def radius(size, x, y):
    c = (size - 1) / 2
    return math.hypot(x - c, y - c) / (size / 2)


def dial(x, y):
    r = radius(128, x, y)
    if r > 1.0:
        return (0, 0, 0, 0)
    if r > 0.93:
        return (220, 225, 240, 255)
    return (30, 42, 68, 235)


def arc(x, y):
    r = radius(128, x, y)
    return (255, 255, 255, 255) if 0.62 <= r <= 0.9 else (0, 0, 0, 0)


def hit(x, y):
    r = radius(64, x, y)
    if r > 1.0:
        return (0, 0, 0, 0)
    return (255, 230, 120, int(255 * (1 - r) ** 0.7))


# Segments a..g of a seven-segment figure on a 12 x 20 grid: (x0, y0, x1, y1), inclusive.
SEGMENTS = {"a": (2, 0, 9, 1), "b": (10, 2, 11, 8), "c": (10, 11, 11, 17), "d": (2, 18, 9, 19),
            "e": (0, 11, 1, 17), "f": (0, 2, 1, 8), "g": (2, 9, 9, 10)}
DIGITS = {1: "bc", 2: "abged", 3: "abgcd"}
SCALE = 8


def digit(n):
    def pixel(x, y):
        gx, gy = x // SCALE, y // SCALE
        for s in DIGITS[n]:
            x0, y0, x1, y1 = SEGMENTS[s]
            if x0 <= gx <= x1 and y0 <= gy <= y1:
                return (255, 255, 255, 255)
        return (0, 0, 0, 0)
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    images = {"dial": (128, 128, dial), "arc": (128, 128, arc), "hit": (64, 64, hit)}
    for n in DIGITS:
        images["count_%d" % n] = (12 * SCALE, 20 * SCALE, digit(n))
    for name, (w, h, pixel) in images.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(w, h, pixel))


if __name__ == "__main__":
    main()
