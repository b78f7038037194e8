#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_font_texture:
python3 tests/fuzz/make_corpus_font_texture.py tests/fuzz/corpus/fuzz_font_texture"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def texture(w, h, texel=0xF00F, extra=b''):
    return bytes([2]) + struct.pack('<HH', w, h) + struct.pack('<H', texel) * (w * h) + extra


seeds = {
    'two_by_two': texture(2, 2),
    'one_texel_trailing': texture(1, 1, extra=b'\x09\x09'),
    'cut_texels': texture(3, 2)[:-1],
    'header_only': bytes([2, 1, 0, 1, 0]),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
