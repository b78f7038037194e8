#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_zephnet_web: web replies behind their
function byte (0 countries, 1 set country, 2 friend list, 3 friend state,
4 avatar), an avatar picture among them:
python3 tests/fuzz/make_corpus_zephnet_web.py tests/fuzz/corpus/fuzz_zephnet_web"""
import base64
import os
import struct
import sys
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def png(side):
    rows = b''.join(b'\0' + b'\xff\x00\x00\xff' * side for _ in range(side))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


seeds = {
    'countries': b'\0r|s|bob|VE|cid|XX|BOB|US|dan|',
    'set_country': b'\1r|s|',
    'friends': b'\2r|s|c|3|l|1^bob^FR^0^0^1^x^0^de^a^t|2^cid^^^^4^^^en|3^ann^^^^1^^^EN|',
    'friend_state': b'\3r|s|n|bob|t|2|l|DE|a|4711|',
    'avatar_number': b'\4r|s|n|bob|d|A|',
    'avatar_picture': b'\4r|s|n|bob|d|"' + base64.b64encode(png(8)) + b'|',
    'avatar_error': b'\4r|e|5|',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
