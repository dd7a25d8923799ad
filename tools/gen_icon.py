#!/usr/bin/python3
"""Draws the program's icon: a wooden larder chest with iron bands and a green sprout.

  gen_icon.py OUT.ico [PREVIEW.png]

The icon file holds 16, 32 and 48 pixel images as 32-bit bitmaps (with their AND masks,
as every Windows version reads them) and the 256 pixel image as PNG. Each size is drawn
at four times its size and scaled down; the two smallest leave out the fine details.
"""
import io
import struct
import sys

from PIL import Image, ImageDraw

WOOD = (150, 96, 52)
WOOD_DARK = (104, 64, 34)
WOOD_LIGHT = (186, 128, 72)
IRON = (64, 62, 66)
IRON_LIGHT = (128, 126, 132)
GOLD = (232, 184, 72)
LEAF = (92, 168, 72)
LEAF_DARK = (52, 112, 48)
OUTLINE = (36, 24, 16)


def draw(size):
    s = size * 4
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = s / 64.0  # drawing units: a 64 x 64 grid
    detail = size >= 32

    def box(x0, y0, x1, y1):
        return [x0 * u, y0 * u, x1 * u, y1 * u]

    # Sprout behind the lid.
    d.line([(32 * u, 22 * u), (32 * u, 8 * u)], fill=LEAF_DARK, width=max(1, int(3 * u)))
    d.ellipse(box(16, 4, 32, 14), fill=LEAF, outline=LEAF_DARK, width=max(1, int(1.5 * u)))
    d.ellipse(box(32, 2, 50, 12), fill=LEAF, outline=LEAF_DARK, width=max(1, int(1.5 * u)))
    # Chest body and lid.
    d.rounded_rectangle(box(6, 30, 58, 60), radius=4 * u, fill=WOOD, outline=OUTLINE, width=int(2.5 * u))
    d.rounded_rectangle(box(4, 18, 60, 33), radius=7 * u, fill=WOOD_LIGHT, outline=OUTLINE, width=int(2.5 * u))
    if detail:
        for y in (40, 50):  # planks
            d.line([(9 * u, y * u), (55 * u, y * u)], fill=WOOD_DARK, width=int(1.5 * u))
        d.line([(8 * u, 25 * u), (56 * u, 25 * u)], fill=WOOD, width=int(1.5 * u))
    # Iron bands.
    for x in (13, 45):
        d.rectangle(box(x - 3, 19, x + 3, 59), fill=IRON, outline=OUTLINE, width=max(1, int(1 * u)))
        if detail:
            for y in (24, 37, 53):
                d.ellipse(box(x - 1.2, y - 1.2, x + 1.2, y + 1.2), fill=IRON_LIGHT)
    # Lock with its keyhole.
    d.rounded_rectangle(box(26, 27, 38, 41), radius=2 * u, fill=GOLD, outline=OUTLINE, width=int(2 * u))
    d.ellipse(box(30.5, 30, 33.5, 33), fill=OUTLINE)
    if detail:
        d.polygon([(31 * u, 32 * u), (33 * u, 32 * u), (33.6 * u, 38 * u), (30.4 * u, 38 * u)], fill=OUTLINE)
    small = img.resize((size, size), Image.LANCZOS)
    # The filter's faint ringing outside the drawing would show as a haze on dark backgrounds.
    alpha = small.getchannel("A").point(lambda a: 0 if a < 16 else a)
    small.putalpha(alpha)
    return small


def bitmap_entry(img):
    """A 32-bit DIB with its AND mask, rows bottom-up, as an ICO entry stores it."""
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    px = img.load()
    rows = []
    mask_rows = []
    mask_stride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(w):
            r, g, b, a = px[x, y]
            row += bytes((b, g, r, a))
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    return header + b"".join(rows) + b"".join(mask_rows)


def png_entry(img):
    out = io.BytesIO()
    img.save(out, "PNG", optimize=True)
    return out.getvalue()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sizes = [16, 32, 48, 256]
    images = {n: draw(n) for n in sizes}
    blobs = [png_entry(images[n]) if n == 256 else bitmap_entry(images[n]) for n in sizes]
    head = struct.pack("<HHH", 0, 1, len(sizes))
    offset = len(head) + 16 * len(sizes)
    entries = b""
    for n, blob in zip(sizes, blobs):
        entries += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(sys.argv[1], "wb") as f:
        f.write(head + entries + b"".join(blobs))
    if len(sys.argv) == 3:
        images[256].save(sys.argv[2])


main()
