#!/usr/bin/env python3
"""Writes the pictures of the help balloons in the game header.
  resources/UI/Balloon/balloon_frame_left.png, balloon_frame_right.png: a 560 x 200 cream speech
    balloon with a dark rim whose tail points up from the left or the right end (the pause and
    stop buttons sit at the header's left, the menu button at its right).
  resources/UI/Balloon/icon_pause_stop.png: 96 x 96, a blue disc with the pause bars.
  resources/UI/Balloon/icon_present.png: 96 x 96, a red present with a gold ribbon.
8-bit RGBA PNG; deterministic, so run it again after changing it and commit what it writes."""

import os

from pngfile import png

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "..", "resources", "UI", "Balloon")

CLEAR = (0, 0, 0, 0)
FACE = (255, 250, 236, 255)
RIM = (58, 52, 64, 255)


def balloon(tail_x):
    width, height = 560, 200
    top, radius, rim = 30, 36, 4  # the body starts below the tail

    def in_body(x, y, inset):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, top + radius), height - 1 - radius)
        return ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 <= radius - inset and top + inset <= y

    def in_tail(x, y, inset):
        # A triangle from (tail_x, 0) down to the body's top edge, 56 wide there.
        if y < inset * 2 or y > top + radius:
            return False
        half = 28 * y / top - inset
        return abs(x - tail_x) <= half

    def pixel(x, y):
        if in_body(x, y, rim) or (in_tail(x, y, rim) and y > rim):
            return FACE
        if in_body(x, y, 0) or in_tail(x, y, 0):
            return RIM
        return CLEAR
    return width, height, pixel


def pause_stop():
    size = 96

    def pixel(x, y):
        d = ((x - 47.5) ** 2 + (y - 47.5) ** 2) ** 0.5
        if d > 46:
            return CLEAR
        if d > 42:
            return (255, 255, 255, 255)
        if 26 <= y <= 69 and (30 <= x <= 41 or 54 <= x <= 65):
            return (255, 255, 255, 255)
        return (47, 111, 214, 255)
    return size, size, pixel


def present():
    size = 96

    def pixel(x, y):
        # The bow: two loops above the lid.
        for cx in (36, 60):
            if ((x - cx) / 14) ** 2 + ((y - 20) / 10) ** 2 <= 1 and not ((x - cx) / 7) ** 2 + ((y - 20) / 4) ** 2 <= 1:
                return (240, 190, 60, 255)
        if 28 <= y <= 42 and 8 <= x <= 87:  # the lid
            return (240, 190, 60, 255) if 42 <= x <= 53 else (214, 64, 70, 255)
        if 42 < y <= 88 and 14 <= x <= 81:  # the box
            return (240, 190, 60, 255) if 42 <= x <= 53 else (190, 48, 58, 255)
        return CLEAR
    return size, size, pixel


def write(name, picture):
    os.makedirs(FOLDER, exist_ok=True)
    width, height, pixel = picture
    with open(os.path.join(FOLDER, name), "wb") as f:
        f.write(png(width, height, pixel))


if __name__ == "__main__":
    write("balloon_frame_left.png", balloon(70))
    write("balloon_frame_right.png", balloon(490))
    write("icon_pause_stop.png", pause_stop())
    write("icon_present.png", present())
