#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_service_request: web requests as the game
sends them, game-link frame streams and room request and relay bodies:
python3 tests/fuzz/make_corpus_service_request.py tests/fuzz/corpus/fuzz_service_request"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def frame(body):
    return bytes([len(body)]) + body


def handshake(r):
    return frame(b'sw' + struct.pack('>i', r)) + frame(b'sr' + struct.pack('>i', r))


seeds = {
    'web_origin': b'GET /ope/GenericZephnet_v1.php?v=4&b=abcdEFGH HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n',
    'web_absolute': b'GET http://127.0.0.1:80/ope/GenericZephnet_v1.php?v=4&b=abcd HTTP/1.1\r\nHost: x\r\n\r\n',
    'link_login': handshake(1234) + frame(b'ga') + frame(b'gri\x03abc\x00\x00\x00\x00'),
    'link_split': handshake(9998)[:5],
    'room_create': b'grc\x03bob\x18' + bytes(24),
    'room_list': b'grl\x0c' + struct.pack('>i', 0),
    'room_kick': b'grk\x03bob',
    'room_relay': b'gg\x7f\x03\x02ab',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
