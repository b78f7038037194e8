#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_bsprite:
python3 tests/fuzz/make_corpus_bsprite.py tests/fuzz/corpus/fuzz_bsprite"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

SIZE, POSITION, FM6, NO_RECTS, COLLISION = 0x10, 0x20, 0x400, 0x1000, 0x2000


def sprite(version, flags, modules, frames, aframes, anims):
    b = struct.pack('<HIH', version, flags, len(modules))
    for x, y, w, h in modules:
        if version != 991:
            b += b'\0'
        b += struct.pack('<hhHH', x, y, w, h)
    fms = [fm for f in frames for fm in f[0]]
    b += struct.pack('<H', len(fms))
    for m, x, y, fl in fms:
        b += struct.pack('<BhhB', m & 0xFF, x, y, fl | ((m >> 8) << 6))
    b += struct.pack('<H', len(frames))
    first = 0
    for f in frames:
        b += struct.pack('<BBh', len(f[0]), 0, first)
        first += len(f[0])
    if frames and not flags & NO_RECTS:
        for f in frames:
            b += struct.pack('<4B' if version == 991 else '<4H', *f[1])
    if frames and flags & COLLISION:
        for f in frames:
            b += struct.pack('<4b', *f[2])
    b += struct.pack('<H', len(aframes))
    for fr, t, x, y, fl in aframes:
        b += struct.pack('<BBhhB', fr, t, x, y, fl)
    b += struct.pack('<H', len(anims))
    first = 0
    for n in anims:
        b += struct.pack('<BBh', n, 0, first)
        first += n
    return b


mods = [(0, 0, 16, 16), (16, 0, 8, 300)]
frames = [([(0, 0, 0, 0), (1, 4, -2, 5)], (0, 0, 24, 16), (-1, -1, 8, 8)), ([(1, 1, 1, 6)], (1, 2, 8, 44), (0, 0, 1, 1))]
seeds = {
    'compact': sprite(991, SIZE | POSITION | FM6, mods, frames, [(0, 2, 1, 1, 0), (1, 3, 0, 0, 1)], [2]),
    'full_with_collision': sprite(7, SIZE | POSITION | FM6 | COLLISION, mods, frames, [(1, 1, -3, 4, 3)], [1]),
    'no_rects': sprite(991, SIZE | POSITION | FM6 | NO_RECTS, mods, frames, [], []),
    'empty': sprite(991, FM6, [], [], [], []),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
