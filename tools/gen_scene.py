#!/usr/bin/python3
"""Draws a 1920 x 1080 picture that looks like a screenshot of the game, for the
screenshot benchmark: textured turf at dusk, evergreens, grass tufts, boulders, a camp
fire with its glow, a character, and the game's interface (status meters, inventory bar,
crafting tabs, clock), softened like a rendered frame.

  gen_scene.py OUT.png

Drawn from a fixed seed, so every build gets the same picture.
"""
import math
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

W, H = 1920, 1080
rng = random.Random(1311)


def noise_layer(w, h, scale, amount):
    """Smooth value noise: random grey cells enlarged with bicubic smoothing."""
    cells = Image.new("L", (max(2, w // scale), max(2, h // scale)))
    cells.putdata([128 + rng.randint(-amount, amount) for _ in range(cells.width * cells.height)])
    return cells.resize((w, h), Image.BICUBIC)


def turf():
    """Ground: patches of two turf colours, a fine grain and darker speckles."""
    base = Image.new("RGB", (W, H), (112, 96, 58))
    other = Image.new("RGB", (W, H), (86, 102, 54))
    patches = noise_layer(W, H, 160, 127).point(lambda v: 255 if v > 140 else (0 if v < 116 else (v - 116) * 10))
    img = Image.composite(other, base, patches.filter(ImageFilter.GaussianBlur(6)))
    grain = noise_layer(W, H, 3, 26)
    coarse = noise_layer(W, H, 24, 40)
    shade = ImageChops.add(grain, coarse, scale=2.0)  # around 128
    img = ImageChops.overlay(img, Image.merge("RGB", (shade, shade, shade)))
    d = ImageDraw.Draw(img)
    for _ in range(2600):  # pebbles and dirt specks
        x, y, r = rng.randrange(W), rng.randrange(H), rng.choice((1, 1, 2, 3))
        c = rng.randint(40, 80)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(c + 20, c + 10, c - 10))
    return img


def evergreen(d, x, base, h):
    trunk = (70, 48, 30)
    d.rectangle([x - h // 24, base - h // 6, x + h // 24, base], fill=trunk)
    for i in range(4):
        top = base - h + i * h // 5
        half = h // 5 + i * h // 10
        shade = 40 + i * 8 + rng.randint(-6, 6)
        d.polygon([(x, top), (x - half, top + h // 3), (x + half, top + h // 3)],
                  fill=(shade - 10, shade + 34, shade), outline=(20, 36, 24))


def tuft(d, x, y):
    for i in range(7):
        a = math.radians(-140 + i * 17 + rng.randint(-6, 6))
        length = rng.randint(16, 30)
        d.line([(x, y), (x + length * math.cos(a), y + length * math.sin(a))],
               fill=(150 + rng.randint(-20, 20), 140, 70), width=2)


def boulder(d, x, y, r):
    pts = [(x + r * math.cos(a) * (0.8 + 0.2 * rng.random()), y + 0.6 * r * math.sin(a) * (0.8 + 0.2 * rng.random()))
           for a in [i * math.pi / 6 for i in range(12)]]
    d.polygon(pts, fill=(128, 126, 120), outline=(40, 40, 40))
    d.line([(x - r // 3, y - r // 5), (x + r // 4, y + r // 6)], fill=(70, 70, 66), width=3)


def character(d, x, base):
    ink = (24, 20, 18)
    d.ellipse([x - 26, base - 150, x + 26, base - 98], fill=(236, 224, 200), outline=ink, width=3)
    for i in range(6):  # spiky hair
        d.polygon([(x - 28 + i * 11, base - 138), (x - 20 + i * 11, base - 176 - (i % 2) * 10),
                   (x - 12 + i * 11, base - 140)], fill=ink)
    d.ellipse([x - 12, base - 130, x - 4, base - 120], fill=ink)
    d.ellipse([x + 4, base - 130, x + 12, base - 120], fill=ink)
    d.polygon([(x - 30, base - 98), (x + 30, base - 98), (x + 24, base - 40), (x - 24, base - 40)],
              fill=(120, 44, 40), outline=ink)
    d.rectangle([x - 20, base - 40, x - 6, base], fill=(60, 50, 40))
    d.rectangle([x + 6, base - 40, x + 20, base], fill=(60, 50, 40))
    d.line([(x + 30, base - 90), (x + 64, base - 130)], fill=(110, 80, 50), width=6)  # a torch
    d.ellipse([x + 54, base - 156, x + 76, base - 126], fill=(250, 180, 60))


def campfire(img, x, y):
    glow = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow).ellipse([x - 420, y - 300, x + 420, y + 300], fill=150)
    glow = glow.filter(ImageFilter.GaussianBlur(120))
    warm = Image.new("RGB", (W, H), (255, 170, 80))
    img = Image.composite(warm, img, glow.point(lambda v: v * 0.55))
    d = ImageDraw.Draw(img)
    for i in range(8):
        a = i * math.pi / 4
        d.ellipse([x + 46 * math.cos(a) - 14, y + 22 * math.sin(a) - 10, x + 46 * math.cos(a) + 14,
                   y + 22 * math.sin(a) + 10], fill=(110, 108, 100), outline=(40, 40, 40))
    d.polygon([(x - 30, y), (x, y - 90), (x + 30, y)], fill=(250, 140, 40))
    d.polygon([(x - 16, y), (x + 4, y - 60), (x + 18, y)], fill=(255, 220, 110))
    return img


def interface(img):
    d = ImageDraw.Draw(img)
    # Status meters: stomach, heart, brain.
    for i, (colour, level) in enumerate((((200, 140, 40), 80), ((190, 50, 50), 65), ((210, 120, 60), 90))):
        cx, cy = 1700 + (i % 2) * 96, 120 + i * 84
        d.ellipse([cx - 44, cy - 44, cx + 44, cy + 44], fill=(40, 36, 32), outline=(220, 210, 180), width=4)
        d.pieslice([cx - 38, cy - 38, cx + 38, cy + 38], -90, -90 + int(360 * level / 100.0), fill=colour)
    d.pieslice([1700 - 44, 30 - 44, 1700 + 44, 30 + 44], 0, 180, fill=(80, 70, 60))  # clock half
    d.ellipse([1500, 30, 1660, 190], fill=(60, 54, 46), outline=(220, 210, 180), width=5)
    for seg in range(16):
        a0 = -90 + seg * 22.5
        colour = (220, 190, 70) if seg < 10 else ((150, 80, 60) if seg < 13 else (40, 50, 90))
        d.pieslice([1510, 40, 1650, 180], a0, a0 + 21, fill=colour)
    d.ellipse([1550, 80, 1610, 140], fill=(60, 54, 46))
    # Inventory bar with items.
    d.rounded_rectangle([420, 980, 1500, 1070], radius=18, fill=(58, 48, 38), outline=(30, 24, 18), width=4)
    items = [(140, 110, 70), (90, 150, 70), (200, 200, 190), (160, 60, 50), None, (110, 90, 160), None, (200, 170, 60),
             None, None, (80, 80, 80), None, (230, 120, 40), None, None]
    for i, item in enumerate(items):
        x = 436 + i * 70
        d.rounded_rectangle([x, 992, x + 62, 1056], radius=6, fill=(96, 84, 70), outline=(24, 20, 16), width=2)
        if item:
            d.ellipse([x + 10, 1000, x + 52, 1046], fill=item, outline=(24, 20, 16), width=2)
    # Crafting tabs on the left.
    d.rectangle([0, 220, 84, 860], fill=(74, 62, 50))
    for i in range(9):
        y = 236 + i * 68
        d.rounded_rectangle([10, y, 74, y + 58], radius=8, fill=(140, 124, 96), outline=(30, 24, 18), width=3)
        d.polygon([(24, y + 44), (42, y + 12), (60, y + 44)], fill=(60 + i * 14, 90, 120 - i * 8))
    # Map and pause buttons.
    for i in range(2):
        d.rounded_rectangle([1800 + i * 56, 990, 1848 + i * 56, 1050], radius=8, fill=(120, 104, 80),
                            outline=(30, 24, 18), width=3)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    img = turf()
    d = ImageDraw.Draw(img)
    things = []
    for _ in range(26):
        things.append(("tree", rng.randrange(-40, W + 40), rng.randrange(40, 760), rng.randint(160, 320)))
    for _ in range(140):
        things.append(("tuft", rng.randrange(W), rng.randrange(H), 0))
    for _ in range(12):
        things.append(("rock", rng.randrange(W), rng.randrange(200, H), rng.randint(26, 60)))
    things.sort(key=lambda t: t[2])  # farther first
    for kind, x, y, size in things:
        if kind == "tree":
            evergreen(d, x, y, size)
        elif kind == "tuft":
            tuft(d, x, y)
        else:
            boulder(d, x, y, size)
    img = campfire(img, 980, 640)
    character(ImageDraw.Draw(img), 880, 700)
    # Dusk: a blue tint and a vignette, then the softening of a rendered frame.
    dusk = Image.new("RGB", (W, H), (40, 50, 90))
    img = Image.blend(img, dusk, 0.18)
    vignette = Image.new("L", (W, H), 0)
    ImageDraw.Draw(vignette).ellipse([-300, -260, W + 300, H + 260], fill=255)
    vignette = vignette.filter(ImageFilter.GaussianBlur(160))
    img = Image.composite(img, Image.new("RGB", (W, H), (10, 10, 20)), vignette)
    img = img.filter(ImageFilter.GaussianBlur(0.7))
    interface(img)
    img.save(sys.argv[1], optimize=False)


main()
