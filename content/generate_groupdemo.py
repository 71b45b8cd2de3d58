#!/usr/bin/env python3
"""Writes the group demo drama's generated files under content/groupdemo/: the street at dusk,
the plain figure both players' characters are drawn from (each look tints it in the canvas),
the lantern of the magic QTE, the two halves of the lock's clue and the chime. The scripts, canvases and drama.json are written by
hand and kept beside them. The output is deterministic; run it again after changing it and
commit what it writes."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GROUP = os.path.join(HERE, "groupdemo")
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
sys.path.insert(0, HERE)

from pngfile import png  # noqa: E402
from generate_demo import wav  # noqa: E402


def street(x, y):
    # A dusk sky over a stone bridge and dark water, 16 x 16.
    if y < 8:
        t = y / 7
        return (int(200 - 90 * t), int(120 - 50 * t), int(90 + 40 * t), 255)
    if y < 11:
        return (110, 104, 100, 255) if (x + y) % 3 else (90, 84, 80, 255)
    return (30, 50, 80, 255) if (x * 3 + y) % 5 else (50, 80, 120, 255)


def figure(x, y):
    # A figure in light grey with a white head, 8 x 16: the canvas tints it with a look's colour.
    cx = 3.5
    if (x - cx) ** 2 + (y - 3) ** 2 <= 6.5:
        return (255, 255, 255, 255)
    if 6 <= y <= 15 and abs(x - cx) <= 1 + (y - 6) * 0.25:
        return (215, 215, 215, 255)
    return (0, 0, 0, 0)


def lantern(x, y):
    # A warm lantern on a clear field, 8 x 8.
    if y == 0:
        return (60, 50, 40, 255) if 2 <= x <= 5 else (0, 0, 0, 0)
    if 1 <= y <= 6 and 1 <= x <= 6:
        return (255, 210, 110, 255) if 2 <= x <= 5 and 2 <= y <= 5 else (120, 80, 40, 255)
    return (0, 0, 0, 0)


def clue(count, colour):
    """Half of the lock's clue, 16 x 16: `count` dots in a row of two on a pale card. Each
    player sees one half, so the code is found only together."""
    spots = [(4 + 8 * (i % 2), 3 + 4 * (i // 2)) for i in range(count)]

    def pixel(x, y):
        for sx, sy in spots:
            if (x - sx + 0.5) ** 2 + (y - sy + 0.5) ** 2 <= 2.5:
                return colour
        return (235, 225, 200, 255)
    return pixel


def write(relative, data):
    path = os.path.join(GROUP, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write("images/street.png", png(16, 16, street))
    write("images/figure.png", png(8, 16, figure))
    write("images/lantern.png", png(8, 8, lantern))
    write("images/clue_first.png", png(16, 16, clue(4, (170, 40, 50, 255))))
    write("images/clue_second.png", png(16, 16, clue(2, (40, 120, 60, 255))))
    write("sounds/chime.wav", wav(freq=660.0))


if __name__ == "__main__":
    main()
