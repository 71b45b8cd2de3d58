#!/usr/bin/env python3
"""Writes the demo drama's generated files under content/demo/: three small PNG images and a
short WAV chime. The script, canvas and drama.json are written by hand and kept beside them.
The output is deterministic; run it again after changing it and commit what it writes."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "demo")


def png(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a) with y = 0 the top row."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def room(x, y):
    # A dusk wall over a wooden floor, 16 x 16.
    if y < 11:
        t = y / 10
        return (int(40 + 60 * t), int(50 + 40 * t), int(110 - 30 * t), 255)
    return (120, 80, 40, 255) if (x + y) % 4 else (100, 64, 32, 255)


def figure(x, y):
    # A round-headed figure on a transparent field, 8 x 16.
    cx = 3.5
    if (x - cx) ** 2 + (y - 3) ** 2 <= 6.5:
        return (245, 205, 170, 255)
    if 6 <= y <= 15 and abs(x - cx) <= 1 + (y - 6) * 0.25:
        return (200, 60, 80, 255)
    return (0, 0, 0, 0)


def frame(x, y):
    # A window frame for the foreground layer, 9 x 16: a teal border one texel wide around a
    # clear middle.
    if x in (0, 8) or y in (0, 15):
        return (40, 180, 170, 255)
    return (0, 0, 0, 0)


def wav(seconds=0.25, rate=22050, freq=880.0):
    """A 16-bit mono chime that fades out."""
    count = int(seconds * rate)
    samples = bytearray()
    for i in range(count):
        envelope = 1.0 - i / count
        samples.extend(struct.pack("<h", int(12000 * envelope * math.sin(2 * math.pi * freq * i / rate))))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(relative, data):
    path = os.path.join(DEMO, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write("images/bg_room.png", png(16, 16, room))
    write("images/mia.png", png(8, 16, figure))
    write("images/frame.png", png(9, 16, frame))
    write("sounds/chime.wav", wav())


if __name__ == "__main__":
    main()
