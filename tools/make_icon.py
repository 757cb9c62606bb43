#!/usr/bin/env python3
"""Draws the application icon and writes build/icon.ico: six PNG images
(16, 32, 48, 64, 128 and 256 pixels, 32 bits per pixel)."""
import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 32, 48, 64, 128, 256)
BACKGROUND = (0x1F, 0x4E, 0x5A)
MARK = (0xF2, 0xC1, 0x4E)


def coverage(x, y, size):
    """1 inside the rounded square, 0 outside, with the V mark drawn on top."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    r = 0.18
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    inside = (u - cx) ** 2 + (v - cy) ** 2 <= r * r
    if not inside:
        return None
    # Two strokes of a V from the top corners to the bottom middle.
    def near(ax, ay, bx, by):
        px, py = u - ax, v - ay
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return ((px - t * dx) ** 2 + (py - t * dy) ** 2) ** 0.5 < 0.075
    on_mark = near(0.26, 0.24, 0.5, 0.78) or near(0.74, 0.24, 0.5, 0.78)
    return MARK if on_mark else BACKGROUND


def png(size):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            colour = coverage(x, y, size)
            rows.extend((0, 0, 0, 0) if colour is None else (*colour, 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "build" / "icon.ico")
    target.write_bytes(ico([(size, png(size)) for size in SIZES]))


if __name__ == "__main__":
    main()
