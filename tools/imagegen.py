#!/usr/bin/env python3
"""Builds a 24-bit BMP picture from a checked-in text drawing.

The drawing file holds "colour <char> <RRGGBB>" lines, a "scale <n>" line and
then the rows of the picture between "begin" and "end", one character a
pixel. Every row must be as long as the first.

usage: imagegen.py <drawing.txt> <out.bmp> [scale]
"""
import os
import struct
import sys


def fail(message):
    sys.exit(f"imagegen: {message}")


def read_drawing(path):
    colours, rows, scale, inside = {}, [], 1, False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if inside:
                if text.strip() == "end":
                    inside = False
                    continue
                rows.append(text)
                continue
            words = text.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "colour" and len(words) == 3 and len(words[1]) == 1:
                try:
                    colours[words[1]] = int(words[2], 16)
                except ValueError:
                    fail(f"{path}:{number}: bad colour {words[2]}")
            elif words[0] == "scale" and len(words) == 2 and words[1].isdigit():
                scale = int(words[1])
            elif words[0] == "begin":
                inside = True
            else:
                fail(f"{path}:{number}: unknown line")
    if not rows:
        fail(f"{path}: no picture")
    width = len(rows[0])
    for i, row in enumerate(rows):
        if len(row) != width:
            fail(f"{path}: row {i} is {len(row)} wide, not {width}")
        for c in row:
            if c not in colours:
                fail(f"{path}: row {i} uses '{c}', which has no colour")
    return colours, rows, scale


def write_bmp(path, colours, rows, scale):
    width, height = len(rows[0]) * scale, len(rows) * scale
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = rows[y // scale]
        line = bytearray()
        for x in range(width):
            rgb = colours[row[x // scale]]
            line += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    # Written beside and renamed, so a reader never sees half a picture.
    temp = path + ".part"
    with open(temp, "wb") as f:
        f.write(header + info + pixels)
    os.replace(temp, path)


def main():
    if len(sys.argv) not in (3, 4):
        fail("usage: imagegen.py <drawing.txt> <out.bmp> [scale]")
    colours, rows, scale = read_drawing(sys.argv[1])
    if len(sys.argv) == 4:
        scale = int(sys.argv[3])
    if scale < 1:
        fail("scale must be 1 or more")
    write_bmp(sys.argv[2], colours, rows, scale)


if __name__ == "__main__":
    main()
