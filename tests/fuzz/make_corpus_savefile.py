#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_savefile, fuzz_savefiles and fuzz_credentials:
python3 tests/fuzz/make_corpus_savefile.py tests/fuzz/corpus"""
import os
import struct
import sys

USER = 958
out = sys.argv[1]


def settings(version, users, length=4799):
    img = bytearray(4799)
    for slot in range(5):
        base = slot * USER
        struct.pack_into('<ii', img, base, slot + 1, slot * 3)          # icon and colour
        struct.pack_into('<10i', img, base + 320, *([50, 60, 1, 1, 0, 3, 0, -1, -1, -1]))
        img[base + 528:base + 533] = b'User' + bytes([48 + slot])
        img[base + 912] = 1                                               # first picture unlocked
        img[base + 940:base + 956] = bytes([slot % 2]) * 16               # once-only rewards
    struct.pack_into('<ii', img, 4790, 0, users)
    img[4798] = version
    return bytes(img[:length])


def with_kept(img):
    """The current form: each user's kept online points after the version byte."""
    img = bytearray(img) + bytearray(5599 - len(img))
    struct.pack_into('<32sii', img, 4799, b'ann', 30, 150)
    struct.pack_into('<32sii', img, 4799 + 160 + 40, b'bob', 7, -1)
    return bytes(img)


def match():
    img = bytearray(65430)
    for slot in range(5):
        base = slot * 13086
        struct.pack_into('<5i', img, base, 3, 7, 2, 1, 0)                 # first card
        struct.pack_into('<i', img, base + 12556, 6)                      # game mode
        struct.pack_into('<10i', img, base + 12572, *range(10))           # custom rules
        img[base + 12864:base + 12870] = b'log...'
    return bytes(img)


def save_set(flags, setting, match_bytes, commit=b''):
    """A save folder as fuzz_savefiles reads it from its input."""
    return bytes([flags]) + struct.pack('<H', len(setting)) + commit + setting + match_bytes


def commit_record(setting, match_bytes):
    """The commit record naming generation 1 and both images."""
    def fnv(data):
        h = 14695981039346656037
        for b in data:
            h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
        return h
    return b'ZXCR\x01' + struct.pack('<IQQ', 1, fnv(setting), fnv(match_bytes))


seeds = {
    'fuzz_savefile/settings_v1': settings(1, 2),
    'fuzz_savefile/settings_kept': with_kept(settings(1, 2)),
    'fuzz_savefile/settings_v0_short': settings(0, 5, 4798),
    'fuzz_savefile/settings_cut': settings(1, 3, 1500),
    'fuzz_savefile/match': match(),
    'fuzz_savefile/garbage': bytes([0xFF, 0x7F, 0x80, 0x01]) * 40,
    'fuzz_savefiles/good_set': save_set(4, settings(1, 2), match(), commit_record(settings(1, 2), match())),
    'fuzz_savefiles/good_set_kept': save_set(4, with_kept(settings(1, 2)), match(),
                                             commit_record(with_kept(settings(1, 2)), match())),
    'fuzz_savefiles/no_match_file': save_set(2, settings(1, 3), b''),
    'fuzz_savefiles/commit_cut_short': save_set(4 | 8, settings(1, 2), match(),
                                                commit_record(settings(1, 2), match())),
    'fuzz_savefiles/short_settings': save_set(0, settings(0, 5, 3000), match()[:20000]),
    'fuzz_credentials/two_entries': bytes([2, 8]) + b'zax.user' + bytes([2]) + b'pw' + bytes([1, 1]) + b'a' + bytes([1]) + b'b',
    'fuzz_credentials/empty': bytes([0]),
}
for name, data in seeds.items():
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
