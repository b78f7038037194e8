#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_first_picture:
python3 tests/fuzz/make_corpus_first_picture.py tests/fuzz/corpus/fuzz_first_picture"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def sprite(modules, fmodules):
    b = struct.pack('<HIH', 1, 0x1000, len(modules))
    for x, y, w, h in modules:
        b += b'\0' + struct.pack('<hhhh', x, y, w, h)
    b += struct.pack('<H', len(fmodules))
    for m, x, y, fl in fmodules:
        b += struct.pack('<BhhB', m & 0xFF, x, y, fl | ((m >> 8) << 6))
    b += struct.pack('<HBBh', 1, len(fmodules), 0, 0)
    return b + struct.pack('<HH', 0, 0)


def image(fmt, w, h, texel):
    return struct.pack('<Bhh', fmt, w, h) + texel * (w * h)


def seed(s, i):
    return struct.pack('<H', len(s)) + s + i


grey = struct.pack('<H', 0x8410)
seeds = {
    'placed': seed(sprite([(0, 0, 8, 8), (4, 4, 4, 4)], [(0, 0, 0, 0), (1, 396, 316, 0)]), image(8, 8, 8, grey)),
    'outside_image': seed(sprite([(6, 6, 5, 5)], [(0, -3, 100, 0)]), image(8, 8, 8, grey)),
    'mirrored': seed(sprite([(0, 0, 8, 8)], [(0, 0, 0, 1)]), image(8, 8, 8, grey)),
    'alpha_image': seed(sprite([(0, 0, 4, 4)], [(0, 0, 0, 0)]), image(4, 4, 4, grey)),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
