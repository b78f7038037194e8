#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_server_recv, byte streams a seat's
connection hands the rules server:
python3 tests/fuzz/make_corpus_server_recv.py tests/fuzz/corpus/fuzz_server_recv"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def msg(code, fields=b''):
    body = struct.pack('<I', code) + fields
    return bytes([len(body) + 1]) + body


def text(s):
    return bytes([len(s)]) + s


def room_info(name=b'Alexander', ready=1, rules=(1, 1, 0, 0, 0)):
    return msg(2101, bytes([ready]) + text(name) + struct.pack('<i', 3) + bytes(rules))


def seat_type(seat, kind):
    return msg(2111, struct.pack('<ii', seat, kind))


def numbered(code, fmt, *fields):
    return msg(code, struct.pack('<i' + fmt, 0, *fields))


keep_alive = msg(1)
set_up = seat_type(1, 1) + seat_type(2, 1) + seat_type(3, 1) + room_info() + msg(2103)

seeds = {
    'room': set_up + msg(2109),
    'zero_length': bytes([0, 0xFF, 0xFF]),
    # Longer than one frame's reading limit: the rest waits for later frames,
    # and a stream that never lets up drops the seat.
    'flood': keep_alive * 2000,
    'set_up_flood': set_up * 40 + msg(2109),
    'moves_flood': set_up + msg(2109) + (numbered(2107, 'BBB', 0, 1, 0) + numbered(2110, 'B', 0)) * 300,
    'plays': set_up + msg(2109) + b''.join(numbered(2104, 'BBBBBB', 0, i, 3, 1, 0, 0) for i in range(7)),
    'pause_resume': set_up + msg(2109) + (numbered(2114, 'B', 0) + numbered(2115, 'B', 0)) * 100,
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
