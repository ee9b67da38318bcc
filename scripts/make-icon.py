#!/usr/bin/env python3
"""Draws the program's icon (a padlock on a dark blue tile) as a PNG."""
import math
import struct
import sys
import zlib


def draw(size):
    s = size / 64.0
    navy, gold, dark = (31, 58, 95), (232, 184, 60), (20, 28, 40)
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def inside_round_rect(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5) / s, (j + 0.5) / s
            colour = None
            if inside_round_rect(x, y, 2, 2, 62, 62, 10):
                colour = navy
            d = math.hypot(x - 32, y - 26)
            if 10 <= d <= 15 and y <= 30:
                colour = gold  # the shackle
            if inside_round_rect(x, y, 14, 28, 50, 56, 4):
                colour = gold  # the body
                if math.hypot(x - 32, y - 38) <= 4 or (abs(x - 32) <= 1.8 and 38 <= y <= 49):
                    colour = dark  # the keyhole
            if colour:
                px[j][i] = colour + (255,)
    return px


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    with open(sys.argv[1], "wb") as out:
        out.write(png(draw(size)))
