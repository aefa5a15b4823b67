#!/usr/bin/env python3
"""Builds a DDS texture (32-bit BGRA, full mip chain) from colours.

A plain texture is one colour; a cube map gives each of its six faces
(+X, -X, +Y, -Y, +Z, -Z) a colour of its own. Every level holds the same
colour, as a box filter of a flat face would.

usage: ddsgen.py <out.dds> <size> <RRGGBB> [<RRGGBB> x 5 more for a cube]
"""
import os
import struct
import sys


def fail(message):
    sys.exit(f"ddsgen: {message}")


def main(argv):
    if len(argv) not in (4, 9):
        fail(__doc__.strip().splitlines()[-1])
    out, size = argv[1], argv[2]
    if not size.isdigit() or int(size) < 1 or int(size) > 4096 or int(size) & (int(size) - 1):
        fail(f"size {size} is not a power of two up to 4096")
    size = int(size)
    try:
        colours = [int(c, 16) for c in argv[3:]]
    except ValueError:
        fail("colours are six hexadecimal digits")
    cube = len(colours) == 6
    levels = size.bit_length()
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8 | 0x20000  # caps, height, width, pixel format, pitch, mip count
    caps = 0x1000 | 0x400000 | 0x8  # texture, mipmap, complex
    caps2 = 0x200 | 0xFC00 if cube else 0
    header = struct.pack("<4sIIIIIII44x", b"DDS ", 124, flags, size, size, size * 4, 0, levels)
    pixel_format = struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += pixel_format + struct.pack("<IIII4x", caps, caps2, 0, 0)
    assert len(header) == 128
    data = bytearray(header)
    for colour in colours:
        texel = struct.pack("<I", 0xFF000000 | colour)
        for level in range(levels):
            side = max(1, size >> level)
            data += texel * (side * side)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
