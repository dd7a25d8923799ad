#!/usr/bin/env python3
"""Writes the screenshot sound: a short camera-shutter click of our own making.

A RIFF/WAVE file, PCM, 2 channels, 44,100 samples per second, 16 bits per sample,
16,794 sample frames (about 0.38 s). Two clicks of filtered noise (the shutter opening
and closing) over a soft falling tone. The output is the same on every run.

    gen_sound.py OUT.wav
"""
import math
import os
import random
import struct
import sys

RATE = 44100
FRAMES = 16794
CHANNELS = 2


def samples():
    rng = random.Random(1977)
    low = 0.0  # one-pole low-pass state of the noise
    for i in range(FRAMES):
        t = i / RATE
        noise = rng.uniform(-1.0, 1.0)
        low += 0.35 * (noise - low)
        click = 0.0
        for start, level in ((0.000, 0.95), (0.115, 0.75)):
            dt = t - start
            if dt >= 0:
                click += level * math.exp(-dt * 70.0) * (0.6 * noise + 0.4 * low)
        tone = 0.18 * math.exp(-t * 9.0) * math.sin(2 * math.pi * (1800 - 900 * t) * t)
        fade = min(1.0, (FRAMES - i) / 600.0)  # no click at the very end
        v = max(-1.0, min(1.0, (click + tone) * fade))
        left = int(v * 30000)
        right = int(v * 27000)  # a little to the left, like a camera in the hand
        yield left, right


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = b"".join(struct.pack("<hh", l, r) for l, r in samples())
    block = CHANNELS * 2
    fmt = struct.pack("<HHIIHH", 1, CHANNELS, RATE, RATE * block, block, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    wav = b"RIFF" + struct.pack("<I", len(body)) + body
    tmp = sys.argv[1] + ".tmp"
    with open(tmp, "wb") as f:
        f.write(wav)
    os.replace(tmp, sys.argv[1])


if __name__ == "__main__":
    main()
