#!/usr/bin/env python3
"""Writes kiss.she, the flat skin ("简约") that Larderkeep carries for SkinH_EL.dll.

Layout (little-endian), as src/skin/skin_file.h reads it:
  ".SHE", u16 version 1, u16 colour count, u32 colour (0x00BBGGRR) each, u16 metrics x4.
"""
import struct
import sys

# In the order of skin::Colour.
COLOURS = [
    ("background", (234, 241, 248)),
    ("text", (33, 43, 54)),
    ("button face", (255, 255, 255)),
    ("button hover", (221, 235, 250)),
    ("button pressed", (186, 212, 240)),
    ("button border", (122, 152, 186)),
    ("button text", (24, 52, 84)),
    ("disabled text", (150, 160, 172)),
    ("group frame", (160, 186, 212)),
    ("group title", (22, 96, 168)),
    ("edit background", (255, 255, 255)),
    ("edit text", (33, 43, 54)),
    ("accent", (0, 120, 215)),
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
