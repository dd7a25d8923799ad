#!/usr/bin/env python3
"""Writes kiss.she, the flat skin ("简约") that Larderkeep carries for SkinH_EL.dll.

Layout (little-endian), as src/skin/skin_file.h reads it:
  ".SHE", u16 version 1, u16 colour count, u32 colour (0x00BBGGRR) each, u16 metrics x4.
"""
import struct
import sys

# In the order of skin::Colour.
COLOURS = [
    ("background", (232, 238, 246)),
    ("text", (30, 41, 59)),
    ("button face", (58, 120, 196)),
    ("button hover", (86, 145, 216)),
    ("button pressed", (36, 92, 160)),
    ("button disabled", (214, 222, 232)),
    ("button border", (36, 92, 160)),
    ("button text", (255, 255, 255)),
    ("disabled text", (128, 140, 156)),
    ("group frame", (150, 176, 210)),
    ("group title", (30, 90, 160)),
    ("edit background", (255, 255, 255)),
    ("edit text", (30, 41, 59)),
    ("accent", (18, 56, 112)),
]
BORDER_WIDTH, CORNER_RADIUS, TITLE_INDENT = 1, 3, 8


def skin_bytes():
    out = b".SHE" + struct.pack("<HH", 1, len(COLOURS))
    for _, (r, g, b) in COLOURS:
        out += struct.pack("<I", r | (g << 8) | (b << 16))
    return out + struct.pack("<HHHH", BORDER_WIDTH, CORNER_RADIUS, TITLE_INDENT, 0)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(skin_bytes())
