#!/usr/bin/env python3
"""Writes the play-mode page's button pictures and the stand-in server's house-ad pictures.
  resources/UI/PlayMode/btn_play_mode_free.png, btn_play_mode_paid.png: a 320 x 120 button with
    a badge reading FREE (green) or PAID (gold) in blocky letters.
  tools/standin/seed/store/ads/house_ad_1.png .. 3: 480 x 160 banners, each its own colours and
    stripes, served by the stand-in under /store/ads/.
8-bit RGBA PNG; deterministic, so run it again after changing it and commit what it writes."""

import os

from pngfile import png

HERE = os.path.dirname(os.path.abspath(__file__))
BUTTONS = os.path.join(HERE, "..", "resources", "UI", "PlayMode")
ADS = os.path.join(HERE, "..", "tools", "standin", "seed", "store", "ads")

# 5 x 7 glyphs, "#" set.
GLYPHS = {
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
}


def lettered(word, scale, left, top):
    """Whether (x, y) falls on the word drawn with glyphs `scale` pixels a dot from (left, top)."""
    def on(x, y):
        gx, gy = (x - left) // scale, (y - top) // scale
        if x < left or y < top or gy >= 7:
            return False
        index, column = divmod(gx, 6)
        if index >= len(word) or column >= 5:
            return False
        return GLYPHS[word[index]][gy][column] == "#"
    return on


def button(word, face, rim):
    width, height, radius = 320, 120, 24
    scale = 8
    text_width = (len(word) * 6 - 1) * scale
    on = lettered(word, scale, (width - text_width) // 2, (height - 7 * scale) // 2)

    def pixel(x, y):
        # A rounded rectangle with a rim three pixels wide; the word in white on the face.
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        if d > radius - 3 or x < 3 or y < 3 or x > width - 4 or y > height - 4:
            return rim + (255,)
        if on(x, y):
            return (255, 255, 255, 255)
        return face + (255,)
    return width, height, pixel


def banner(top, bottom, stripe):
    width, height = 480, 160

    def pixel(x, y):
        t = y / (height - 1)
        base = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        if ((x + y) // 20) % 4 == 0:
            base = tuple(int(c * 0.6 + s * 0.4) for c, s in zip(base, stripe))
        return base + (255,)
    return width, height, pixel


def write(folder, name, picture):
    os.makedirs(folder, exist_ok=True)
    width, height, pixel = picture
    with open(os.path.join(folder, name), "wb") as f:
        f.write(png(width, height, pixel))


def main():
    write(BUTTONS, "btn_play_mode_free.png", button("FREE", (46, 158, 91), (24, 96, 54)))
    write(BUTTONS, "btn_play_mode_paid.png", button("PAID", (214, 160, 40), (140, 96, 16)))
    write(ADS, "house_ad_1.png", banner((40, 60, 140), (20, 24, 60), (120, 160, 255)))
    write(ADS, "house_ad_2.png", banner((150, 50, 70), (60, 16, 30), (255, 170, 120)))
    write(ADS, "house_ad_3.png", banner((40, 120, 90), (14, 50, 36), (200, 240, 160)))


if __name__ == "__main__":
    main()
