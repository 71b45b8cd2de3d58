#!/usr/bin/env python3
"""Writes the avatar carousel's character sprites to resources/UI/Avatar: one 200 x 400 figure
per character and look (chara_<avatar index>_style_<looks id>.png), tinted with the same
colours as the group demo's canvas gives the looks (content/groupdemo/canvas/bridge.xml).
Lena's figure widens into a skirt, Tom's keeps straight shoulders. 8-bit RGBA PNG;
deterministic, so run it again after changing it and commit what it writes."""

import os

from pngfile import png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "UI", "Avatar")
WIDTH, HEIGHT = 200, 400

# (avatar index, looks id) -> tint, as the canvas's variants "style_0" and "style_1".
TINTS = {
    (0, 0): (0.9, 0.2, 0.25), (0, 1): (0.2, 0.35, 0.95),   # Lena: red, blue
    (1, 0): (0.2, 0.8, 0.3), (1, 1): (0.95, 0.75, 0.15),   # Tom: green, gold
}


def shade(tint, level):
    return tuple(int(round(c * level)) for c in tint) + (255,)


def figure(avatar, tint):
    cx = (WIDTH - 1) / 2

    def pixel(x, y):
        # The head: a disc with a darker rim.
        d = (x - cx) ** 2 + (y - 70) ** 2
        if d <= 48 ** 2:
            return shade(tint, 255 if d <= 44 ** 2 else 150)
        if y < 125 or y > 395:
            return (0, 0, 0, 0)
        t = (y - 125) / 270
        half = 40 + 55 * t if avatar == 0 else 62 - 8 * t
        if abs(x - cx) <= half:
            return shade(tint, 215 if abs(x - cx) <= half - 4 else 140)
        return (0, 0, 0, 0)
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    for (avatar, look), tint in sorted(TINTS.items()):
        with open(os.path.join(OUT, f"chara_{avatar}_style_{look}.png"), "wb") as f:
            f.write(png(WIDTH, HEIGHT, figure(avatar, tint)))


if __name__ == "__main__":
    main()
