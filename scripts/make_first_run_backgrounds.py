#!/usr/bin/env python3
"""Writes the first-run description's backgrounds to resources/UI/FirstScene: one 360 x 640
picture a page (bg_start_character<page>.png, pages from 1), each a sky gradient of its own
colours over the dark arch of the old bridge, with as many lanterns hung from the arch as the
page's number, so that the page shown can be told at a glance. 8-bit RGBA PNG; deterministic,
so run it again after changing it and commit what it writes."""

import math
import os

from pngfile import png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "UI", "FirstScene")
WIDTH, HEIGHT = 360, 640

# Page -> (sky at the top, sky at the horizon): dusk, night, dawn, day.
SKIES = {
    1: ((70, 40, 110), (235, 130, 90)),
    2: ((12, 18, 48), (40, 70, 130)),
    3: ((90, 120, 190), (250, 200, 150)),
    4: ((60, 150, 220), (190, 230, 245)),
}
ARCH = (30, 26, 34)
LANTERN = (255, 205, 90)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def background(page, top, horizon):
    horizon_y = HEIGHT * 0.62
    # The arch: the top edge of a wide ellipse over the water, 24 pixels thick.
    cx, ry, rx = WIDTH / 2, HEIGHT * 0.2, WIDTH * 0.62
    lanterns = [(WIDTH * (i + 1) / (page + 1)) for i in range(page)]

    def arch_y(x):
        u = (x - cx) / rx
        return horizon_y - ry * math.sqrt(max(0.0, 1 - u * u))

    def pixel(x, y):
        for lx in lanterns:
            ly = arch_y(lx) + 46
            if (x - lx) ** 2 + (y - ly) ** 2 <= 11 ** 2:
                return LANTERN + (255,)
            if abs(x - lx) <= 1 and arch_y(lx) <= y < ly:
                return ARCH + (255,)
        edge = arch_y(x)
        if edge <= y <= edge + 24 or y >= horizon_y:
            # The water below the horizon: the arch's colour, lighter towards the bottom.
            t = 0.0 if y < horizon_y else (y - horizon_y) / (HEIGHT - horizon_y) * 0.35
            return mix(ARCH, horizon, t) + (255,)
        return mix(top, horizon, y / horizon_y) + (255,)
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    for page, (top, horizon) in sorted(SKIES.items()):
        with open(os.path.join(OUT, f"bg_start_character{page}.png"), "wb") as f:
            f.write(png(WIDTH, HEIGHT, background(page, top, horizon)))


if __name__ == "__main__":
    main()
