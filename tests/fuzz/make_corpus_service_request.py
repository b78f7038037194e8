#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_service_request: web requests as the game
and the social layer send them, game-link frame streams and room request and
relay bodies:
python3 tests/fuzz/make_corpus_service_request.py tests/fuzz/corpus/fuzz_service_request"""
import os
import re
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def frame(body):
    return bytes([len(body)]) + body


def handshake(r):
    return frame(b'sw' + struct.pack('>i', r)) + frame(b'sr' + struct.pack('>i', r))


# The request blobs' symbols, read from the header both ends include.
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'social', 'Online', 'Common',
                      'BlobAlphabet.h')
ALPHABET = re.search(r'BLOB_ALPHABET\[\] = "([^"]{64})"', open(HEADER).read()).group(1)


def blob(text):
    """Six bits a symbol, least significant bits first."""
    bits, held, out = 0, 0, []
    for byte in text:
        bits |= byte << held
        held += 8
        while held >= 6:
            out.append(ALPHABET[bits & 63])
            bits >>= 6
            held -= 6
    if held:
        out.append(ALPHABET[bits & 63])
    return ''.join(out).encode()


def web_get(text):
    return b'GET /ope/GenericZephnet_v1.php?b=' + blob(text) + b'&v=3 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'


def web_post(text):
    body = b'b=' + blob(text) + b'&v=3'
    return (b'POST /ope/GenericZephnet_v1.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ' +
            str(len(body)).encode() + b'\r\n\r\n' + body)


# The fuzz target's own account stands behind the user "me".
UID = b'me'
seeds = {
    'web_origin': b'GET /ope/GenericZephnet_v1.php?v=4&b=abcdEFGH HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n',
    'web_absolute': b'GET http://127.0.0.1:80/ope/GenericZephnet_v1.php?v=4&b=abcd HTTP/1.1\r\nHost: x\r\n\r\n',
    'link_login': handshake(1234) + frame(b'ga') + frame(b'gri\x03abc\x00\x00\x00\x00'),
    'link_split': handshake(9998)[:5],
    'room_create': b'grc\x03bob\x18' + bytes(24),
    'room_list': b'grl\x0c' + struct.pack('>i', 0),
    'room_kick': b'grk\x03bob',
    'room_relay': b'gg\x7f\x03\x02ab',
    # The social layer's requests that share numbers with the game's, and
    # the game's own forms of them.
    'web_country_social': web_get(b'f|53|i|1|u|' + UID + b'|n|ann|nf|1|'),
    'web_country_own': web_get(b'f|53|i|1|u|' + UID + b'|nf|0|'),
    'web_country_game': web_get(b'f|53|i|1|u|' + UID + b'|nf|0|u1|ann|u2|bob|'),
    'web_set_country_social': web_get(b'f|54|i|1|u|ann|p|secret|nc|DE|'),
    'web_set_country_game': web_get(b'g|54|i|1|u|' + UID + b'|nc|24|'),
    'web_used_apps': web_get(b'f|57|i|1|u|' + UID + b'|'),
    'web_user_number': web_get(b'f|58|i|1|u|' + UID + b'|n|ann|'),
    'web_get_data': web_get(b'f|65|i|1|u|' + UID + b'|k|deck|n|ann|'),
    'web_set_data': web_post(b'f|66|i|1|u|' + UID + b'|k|deck|d|red backs|'),
    'web_del_data': web_get(b'f|72|i|1|u|' + UID + b'|k|deck|'),
    'web_set_trophy': web_get(b'f|80|i|1|u|' + UID + b'|d|7|'),
    'web_advert_picture': web_get(b'f|89|i|1|u|' + UID + b'|a|3|'),
    'web_push_info': web_get(b'f|83|i|1|u|' + UID + b'|'),
    # Requests answered before these, from the same account.
    'web_add_friend': web_get(b'f|59|i|1|u|' + UID + b'|n|bob|m|hi|'),
    'web_friends': web_get(b'f|61|i|1|u|' + UID + b'|a|0|c|0|'),
    'web_message': web_get(b'f|77|i|1|u|' + UID + b'|t|2|l|SGk=|o|SGk=|n|bob|'),
    'web_message_headers': web_get(b'f|75|i|1|u|' + UID + b'|t|1,2,4|a|0|c|0|'),
    'web_profile': web_get(b'f|82|i|1|u|' + UID + b'|email|a@b|country|DE|sex|1|birthday|1990-01-02|'),
    'web_rate': web_get(b'f|68|i|1|u|' + UID + b'|n|bob|r|5|'),
    'web_avatar_game': web_get(b'f|70|i|1|u|' + UID + b'|n|bob|d|1|'),
    'web_score': web_get(b'f|0|i|1|u|' + UID + b'|l|0|t|1|s|120|'),
    'web_login': web_get(b'f|15|i|1|u|ann|p|secret|t|0|o|1|n|0|l|EN|udid||'),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
