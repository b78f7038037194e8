#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_match_record:
python3 tests/fuzz/make_corpus_match_record.py tests/fuzz/corpus"""
import os
import struct
import sys

MATCH = 13086
CARD = 83
SEATS = 11724     # the four players after the card table
INTS = 12244      # meMatchMode, the first of the match's ints
RECORD = 12700    # miServerSaveData
out = sys.argv[1]


def deck():
    cards = [(13, 0), (14, 0)] * 4
    for color in range(1, 5):
        cards.append((0, color))
        for t in range(1, 13):
            cards += [(t, color), (t, color)]
    return cards


def sound_match():
    img = bytearray(MATCH)
    for slot, (t, c) in enumerate(deck()):
        struct.pack_into('<3i', img, slot * CARD, 1 + slot % 6, t, c)
    for i in range(4):
        struct.pack_into('<iii', img, SEATS + i * 130 + 20, 0 if i == 0 else 1, i, i)
    struct.pack_into('<i', img, INTS + 11 * 4, 3)                  # meCrtState: playing
    struct.pack_into('<i', img, INTS + 312, 0)                     # meGameMode: quick play
    rec = [4, 0, 1, 2, 3] + [0] * 35
    rec[15], rec[21], rec[22], rec[24], rec[28] = 2, -1, 2, -1, -1
    struct.pack_into('<40i', img, RECORD, *rec)
    return bytes(img)


def with_int(img, offset, value):
    img = bytearray(img)
    struct.pack_into('<i', img, offset, value)
    return bytes(img)


good = sound_match()
seeds = {
    'fuzz_match_record/sound': good,
    'fuzz_match_record/location_twice': with_int(good, RECORD + 8, 0),
    'fuzz_match_record/card_lost': with_int(good, 50 * CARD, 9),
    'fuzz_match_record/cut': good[:6000],
    'fuzz_match_record/record_only': good[RECORD:RECORD + 160],
}
for name, data in seeds.items():
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
