#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_moves:
python3 tests/fuzz/make_corpus_moves.py tests/fuzz/corpus/fuzz_moves"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

TO_CLIENT, FRAMES, NUMBER, CARD = 1, 8, 0x10, 0x20


def record(control, seat, code, fields):
    body = struct.pack('<I', code) + fields
    return bytes([control | (seat << 1), len(body)]) + body


def play(seat, index, color=1, jump=0, target=1):
    return record(NUMBER | CARD, seat, 2104, struct.pack('<iBBBBBB', 0, seat, index, 0, color, jump, target))


def draw(seat, count=1, reason=0):
    return record(NUMBER, seat, 2107, struct.pack('<iBBB', 0, seat, count, reason))


def numbered(code, seat, *fields):
    return record(NUMBER, seat, code, struct.pack('<i' + 'B' * len(fields), 0, *fields))


def frames():
    return record(FRAMES, 0, 0, b'')


def to_client(code, fields):
    return record(TO_CLIENT, 0, code, fields)


seeds = {
    'plays': bytes([0]) + b''.join(play(0, i) + frames() for i in range(7)),
    'draws_and_passes': bytes([8]) + draw(0) + numbered(2110, 0, 0) + frames() + draw(0) + frames(),
    'calls_and_catches': bytes([0]) + numbered(2108, 0, 0, 1) + play(0, 0) + numbered(2106, 0, 0, 1) + frames(),
    'challenge': bytes([1]) + play(0, 0, 2) + frames() + numbered(2105, 1, 1, 0) + frames(),
    'jump_in': bytes([4]) + play(0, 0) + numbered(2113, 2, 0, 5, 1) + frames(),
    'seven_zero': bytes([2]) + play(0, 3, 3, 0, 2) + frames() + play(0, 1, 2, 0, 3) + frames(),
    'pause': bytes([0]) + numbered(2114, 0, 0) + play(0, 2) + numbered(2115, 0, 0) + frames(),
    'all_rules': bytes([31]) + b''.join(play(0, i, 1 + i % 4) + frames() + draw(0) + frames() for i in range(5)),
    'client_play': bytes([0]) + to_client(1202, struct.pack('<iBBBBBBBBBBiBiB', 3, 1, 0, 5, 3, 1, 2, 0, 0, 0, 0,
                                                               0, 0, 35, 0)),
    'client_draw': bytes([0]) + to_client(1205, struct.pack('<iBBBBBBBi', 3, 0, 1, 1, 0, 5, 3, 2, 27)),
    'client_swap': bytes([0]) + to_client(2114, struct.pack('<iBBBBBB', 3, 2, 7, 0, 2, 2, 0)),
    'client_jump': bytes([4]) + to_client(1217, struct.pack('<iBBBB', 3, 2, 0, 5, 3)),
    'client_calls': bytes([0]) + to_client(1216, struct.pack('<iB', 3, 1)) + to_client(1206, struct.pack('<iBBi', 3, 1, 1, 35))
    + to_client(1204, struct.pack('<BB', 0, 1)),
    'client_pause': bytes([0]) + to_client(1218, struct.pack('<iB', 3, 2)) + to_client(1219, struct.pack('<iB', 3, 2))
    + to_client(1221, struct.pack('<iB', 3, 5) + b'Guest') + to_client(1220, struct.pack('<i', 0)),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
