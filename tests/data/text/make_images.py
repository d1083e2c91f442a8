#!/usr/bin/env python3
"""Writes the small PNG pages the text tests read (no imaging library needed)."""
import struct
import zlib


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows)))
        f.write(chunk(b"IEND", b""))


# font pages: opaque white where glyphs are, transparent elsewhere
png("small_0.png", 32, 16, lambda x, y: (255, 255, 255, 255 if x < 24 and y < 10 else 0))
png("small_1.png", 16, 16, lambda x, y: (255, 255, 255, 255 if x < 8 and y < 10 else 0))

# char map: 4 x 2 cells of 8 x 10, cell i filled with a colour of its own
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255), (128, 128, 128),
           (255, 128, 0)]
png("charmap.png", 32, 20, lambda x, y: COLOURS[(y // 10) * 4 + x // 8] + (255,))
