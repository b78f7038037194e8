#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_room_broadcast, datagrams a browsing client
may hear on the room port:
python3 tests/fuzz/make_corpus_room_broadcast.py tests/fuzz/corpus/fuzz_room_broadcast"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def room(seats, name):
    body = struct.pack('<i', seats) + bytes([len(name)]) + name
    return bytes([len(body) + 1]) + body


seeds = {
    'table': room(2, b'Table'),
    'empty_name': room(1, b''),
    'longest_name': room(3, b'x' * 31),
    'name_too_long': room(3, b'x' * 32),
    'cut_short': room(2, b'Table')[:-2],
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
