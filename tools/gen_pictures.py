#!/usr/bin/python3
"""Draws the tutorial's eight pictures (600 x 337 JPEG) into a folder.

  gen_pictures.py OUT_DIR

Files: tutorial1.jpg .. tutorial4.jpg (changing a save's character with the one-key
save), tutorial5.jpg .. tutorial8.jpg (reviving with keep-save-after-death). Simple
illustrations of each step drawn with shapes only, so no font is needed beyond PIL's
built-in one for digits and key names.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

W, H = 600, 337
SKY = (46, 42, 38)
PAPER = (222, 205, 170)
INK = (40, 32, 26)
RED = (170, 52, 40)
GOLD = (222, 170, 60)
GREEN = (86, 140, 70)
GREY = (120, 116, 110)
STONE = (150, 146, 138)
SOIL = (92, 70, 50)
BLUE = (70, 110, 160)


def big_text(img, xy, text, colour, scale=3):
    """PIL's built-in bitmap font, enlarged without smoothing."""
    font = ImageFont.load_default()
    box = font.getbbox(text)
    small = Image.new("L", (box[2] + 1, box[3] + 1), 0)
    ImageDraw.Draw(small).text((0, 0), text, fill=255, font=font)
    small = small.resize((small.width * scale, small.height * scale), Image.NEAREST)
    img.paste(Image.new("RGB", small.size, colour), xy, small)


def backdrop(img, d):
    """Night sky, a few stars, and a strip of ground."""
    d.rectangle([0, 0, W, H], fill=SKY)
    for i in range(40):
        x, y = (i * 97) % W, (i * 53) % 150
        d.point([(x, y)], fill=(200, 190, 160))
    d.rectangle([0, 262, W, H], fill=SOIL)
    for x in range(0, W, 24):
        d.line([(x, 262), (x + 8, 252)], fill=GREEN, width=3)


def figure(d, cx, base, kind, scale=1.0, fill=INK):
    """A standing silhouette: 'strong' (broad, moustache), 'book' (slim, hair bun, a book)."""
    s = scale
    head = 14 * s
    if kind == "strong":
        d.ellipse([cx - head, base - 112 * s, cx + head, base - 84 * s], fill=fill)
        d.rectangle([cx - 10 * s, base - 92 * s, cx + 10 * s, base - 88 * s], fill=PAPER)  # moustache
        d.polygon([(cx - 34 * s, base - 82 * s), (cx + 34 * s, base - 82 * s),
                   (cx + 18 * s, base - 36 * s), (cx - 18 * s, base - 36 * s)], fill=fill)
        d.ellipse([cx - 46 * s, base - 84 * s, cx - 26 * s, base - 60 * s], fill=fill)  # fists up
        d.ellipse([cx + 26 * s, base - 84 * s, cx + 46 * s, base - 60 * s], fill=fill)
    else:
        d.ellipse([cx - head * 0.8, base - 110 * s, cx + head * 0.8, base - 86 * s], fill=fill)
        d.ellipse([cx - 7 * s, base - 122 * s, cx + 7 * s, base - 108 * s], fill=fill)  # bun
        d.polygon([(cx - 14 * s, base - 84 * s), (cx + 14 * s, base - 84 * s),
                   (cx + 24 * s, base - 36 * s), (cx - 24 * s, base - 36 * s)], fill=fill)
        d.rectangle([cx + 14 * s, base - 70 * s, cx + 34 * s, base - 54 * s], fill=RED)  # book
    d.rectangle([cx - 14 * s, base - 36 * s, cx - 5 * s, base], fill=fill)
    d.rectangle([cx + 5 * s, base - 36 * s, cx + 14 * s, base], fill=fill)


def lying(d, cx, base, fill=INK):
    """A figure lying on the ground."""
    d.ellipse([cx - 60, base - 22, cx - 36, base], fill=fill)
    d.rounded_rectangle([cx - 38, base - 20, cx + 30, base - 2], 6, fill=fill)
    d.rectangle([cx + 28, base - 14, cx + 62, base - 4], fill=fill)
    for i, x in enumerate((cx - 70, cx - 50, cx - 30)):  # little x-eyes stars
        d.line([(x, base - 40 - 6 * (i % 2)), (x + 6, base - 34 - 6 * (i % 2))], fill=GOLD, width=2)
        d.line([(x + 6, base - 40 - 6 * (i % 2)), (x, base - 34 - 6 * (i % 2))], fill=GOLD, width=2)


def tombstone(d, cx, base, scale=1.0):
    s = scale
    d.rounded_rectangle([cx - 34 * s, base - 96 * s, cx + 34 * s, base], int(30 * s), fill=STONE,
                        outline=INK, width=3)
    d.rectangle([cx - 4 * s, base - 80 * s, cx + 4 * s, base - 36 * s], fill=INK)
    d.rectangle([cx - 18 * s, base - 68 * s, cx + 18 * s, base - 60 * s], fill=INK)
    d.ellipse([cx - 52 * s, base - 10 * s, cx + 52 * s, base + 10 * s], fill=(70, 54, 40))


def arrow(d, x0, y0, x1, y1, colour=GOLD, width=8):
    d.line([(x0, y0), (x1, y1)], fill=colour, width=width)
    import math
    a = math.atan2(y1 - y0, x1 - x0)
    size = width * 2.6
    left = (x1 - size * math.cos(a - 0.5), y1 - size * math.sin(a - 0.5))
    right = (x1 - size * math.cos(a + 0.5), y1 - size * math.sin(a + 0.5))
    d.polygon([(x1, y1), left, right], fill=colour)


def slot_card(img, d, x, y, number, who=None, mark=None, highlight=False):
    """One save slot of the game's slot screen: its number and the character in it."""
    d.rounded_rectangle([x, y, x + 120, y + 190], 10, fill=PAPER,
                        outline=GOLD if highlight else INK, width=6 if highlight else 3)
    big_text(img, (x + 10, y + 8), str(number), INK, 3)
    if who:
        figure(d, x + 60, y + 176, who, 1.0)
    else:
        d.line([(x + 40, y + 110), (x + 80, y + 110)], fill=GREY, width=6)
        d.line([(x + 60, y + 90), (x + 60, y + 130)], fill=GREY, width=6)
    if mark == "new":
        big_text(img, (x + 66, y + 10), "NEW", RED, 2)
    elif mark == "ok":
        d.line([(x + 78, y + 24), (x + 90, y + 36), (x + 112, y + 8)], fill=GREEN, width=7)


def slot_screen(img, d, slots):
    d.rectangle([0, 0, W, H], fill=(60, 50, 40))
    d.rectangle([10, 10, W - 10, H - 10], outline=GOLD, width=3)
    for i, slot in enumerate(slots):
        slot_card(img, d, 28 + i * 140, 70, i + 1, **slot)


def key_cap(img, d, x, y, label, pressed=False):
    depth = 4 if pressed else 12
    d.rounded_rectangle([x, y + 12, x + 90, y + 102], 12, fill=(90, 86, 80))
    d.rounded_rectangle([x, y + 12 - depth, x + 90, y + 102 - depth], 12, fill=(236, 232, 220), outline=INK,
                        width=3)
    big_text(img, (x + 22, y + 36 - depth), label, INK, 4)


def floppy(d, x, y):
    d.rectangle([x, y, x + 70, y + 70], fill=BLUE, outline=INK, width=3)
    d.rectangle([x + 14, y + 4, x + 56, y + 26], fill=PAPER)
    d.rectangle([x + 12, y + 40, x + 58, y + 66], fill=(230, 230, 230))


def door(d, x, y, open_=False):
    d.rectangle([x, y, x + 70, y + 120], fill=(110, 76, 46), outline=INK, width=4)
    if open_:
        d.polygon([(x + 70, y), (x + 100, y + 14), (x + 100, y + 134), (x + 70, y + 120)], fill=(140, 100, 60),
                  outline=INK)
        d.rectangle([x + 4, y + 4, x + 66, y + 116], fill=(250, 230, 170))
    else:
        d.ellipse([x + 52, y + 56, x + 62, y + 66], fill=GOLD)


def sparkles(d, cx, cy, n=8, r=70):
    import math
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        d.line([(x - 8, y), (x + 8, y)], fill=GOLD, width=3)
        d.line([(x, y - 8), (x, y + 8)], fill=GOLD, width=3)


# One-key save: changing the character of a save.
def change_overview(img, d):
    backdrop(img, d)
    figure(d, 170, 262, "strong", 1.4)
    arrow(d, 250, 180, 350, 180)
    figure(d, 440, 262, "book", 1.4)
    d.ellipse([395, 60, 485, 100], outline=GOLD, width=3)
    big_text(img, (415, 68), "?!", GOLD, 3)


def change_step1(img, d):
    slot_screen(img, d, [dict(who="strong"), dict(who="book", mark="new", highlight=True), {}, {}])
    arrow(d, 240, 40, 200, 64, width=6)


def change_step2(img, d):
    backdrop(img, d)
    figure(d, 120, 262, "strong", 1.2)
    key_cap(img, d, 250, 120, "F5", pressed=True)
    arrow(d, 260, 90, 300, 116, width=5)
    for i in range(4):  # the slot buttons of the one-key save, "2" chosen
        x = 390 + i * 50
        d.rounded_rectangle([x, 150, x + 42, 192], 6, fill=GOLD if i == 1 else PAPER, outline=INK, width=3)
        big_text(img, (x + 14, 158), str(i + 1), INK, 2)
    floppy(d, 450, 210)


def change_step3(img, d):
    slot_screen(img, d, [dict(who="strong"), dict(who="book", mark="ok", highlight=True), {}, {}])


# Keep-save-after-death: reviving a dead character.
def revive_overview(img, d):
    backdrop(img, d)
    tombstone(d, 190, 262, 1.3)
    arrow(d, 270, 170, 350, 170)
    figure(d, 440, 262, "strong", 1.3, fill=(70, 60, 50))
    sparkles(d, 440, 180, 10, 95)


def revive_step1(img, d):
    backdrop(img, d)
    tombstone(d, 110, 262)
    lying(d, 260, 262)
    key_cap(img, d, 380, 90, "F5", pressed=True)
    floppy(d, 500, 110)


def revive_step2(img, d):
    backdrop(img, d)
    for i in range(3):
        x = 60 + i * 180
        door(d, x, 120, open_=(i % 2 == 1))
        if i < 2:
            arrow(d, x + 108, 180, x + 168, 180, width=6)
    big_text(img, (470, 40), "x3", GOLD, 5)


def revive_step3(img, d):
    backdrop(img, d)
    tombstone(d, 140, 262)
    figure(d, 330, 262, "strong", 1.4)
    sparkles(d, 330, 170, 12, 110)
    big_text(img, (470, 50), "!!", GOLD, 6)


PICTURES = [change_overview, change_step1, change_step2, change_step3,
            revive_overview, revive_step1, revive_step2, revive_step3]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for i, draw in enumerate(PICTURES, 1):
        img = Image.new("RGB", (W, H), SKY)
        draw(img, ImageDraw.Draw(img))
        img.save(os.path.join(out, "tutorial%d.jpg" % i), "JPEG", quality=88)


if __name__ == "__main__":
    main()
