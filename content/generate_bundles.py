#!/usr/bin/env python3
"""Writes the pictures of the image test's content bundles under content/bundles/: the same
two pictures in high definition (images.hd) and in standard definition (images.sd), a floor
tile and the player's face. Both definitions have the same pixel size, so they cover the same
ground in the scene; the standard one repeats each of its samples over 4 x 4 pixels. The scene bundle (scenes/) is written by hand. The output is
deterministic; run it again after changing it and commit what it writes."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLES = os.path.join(HERE, "bundles")
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))

from pngfile import png  # noqa: E402


def floor(size):
    # Eight by eight checker squares, teal and sand, woven with darker lines, in a dark rim; the same picture at
    # every size, sharper when larger.
    def pixel(x, y):
        if x < size // 64 + 1 or y < size // 64 + 1 or x >= size - size // 64 - 1 or y >= size - size // 64 - 1:
            return (30, 30, 40, 255)
        square = size // 8
        base = (40, 150, 140) if ((x // square) + (y // square)) % 2 else (220, 200, 150)
        # A one-pixel weave every eight pixels: fine in high definition, blocky in standard.
        if x % 8 == 0 or y % 8 == 0:
            base = tuple(c * 3 // 4 for c in base)
        return base + (255,)
    return pixel


def player(size):
    # An orange box face with two eyes.
    def pixel(x, y):
        u, v = x / size, y / size
        if 0.25 < u < 0.4 and 0.3 < v < 0.45 or 0.6 < u < 0.75 and 0.3 < v < 0.45:
            return (30, 30, 40, 255)
        if u < 0.06 or v < 0.06 or u > 0.94 or v > 0.94:
            return (150, 70, 20, 255)
        return (240, 140, 40, 255)
    return pixel


def write(relative, data):
    path = os.path.join(BUNDLES, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def coarse(pixel, step):
    # The picture sampled once per step x step block.
    return lambda x, y: pixel(x - x % step, y - y % step)


def main():
    for bundle, step in (("images.hd", 1), ("images.sd", 4)):
        write(f"{bundle}/BundleImages/floor.png", png(256, 256, coarse(floor(256), step)))
        write(f"{bundle}/BundleImages/player.png", png(128, 128, coarse(player(128), step)))


if __name__ == "__main__":
    main()
