#!/usr/bin/env python3
"""Writes the seed corpora of the social layer's fuzz targets:
python3 tests/fuzz/make_corpus_social.py tests/fuzz/corpus"""
import os
import struct
import sys
import zlib

root = sys.argv[1]


def write(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def name_hash(name):
    h = 0
    for c in name.lower().encode():
        h = (h * 31 + (0x5C if c == 0x2F else c)) & 0xFFFFFFFF
    return h


def pack(records, mode):
    records = sorted(records.items(), key=lambda kv: name_hash(kv[0]))
    table_end = 8 + 8 * (len(records) + 1)
    body, entries = b'', []
    for name, data in records:
        entries.append((name_hash(name), table_end + len(body)))
        stored = zlib.compress(data) if mode == 1 else data
        body += struct.pack('<I', len(data)) + stored
    entries.append((0, table_end + len(body)))
    table = b''.join(struct.pack('<II', h, o) for h, o in entries)
    return struct.pack('<ii', len(records), mode) + table + body


def gtx(fmt, typ, w, h, data):
    return struct.pack('<HHHHI', fmt, typ, w, h, 0) + data


def string_tables(texts):
    block, offsets = b'', []
    for i, t in enumerate(texts):
        if i:
            offsets.append(len(block))
        block += t.encode() + b'\0'
    off = struct.pack('<h', len(offsets)) + b''.join(struct.pack('<H', o) for o in offsets)
    return off, block


def png(w, h, rgba):
    # One filter byte per row, then the row's pixels.
    raw = b''
    for y in range(h):
        raw += b'\0' + b''.join(bytes([(x * 40) & 255, (y * 60) & 255, 128] + ([200] if rgba else []))
                                for x in range(w))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    ihdr = struct.pack('>IIBBBBB', w, h, 8, 6 if rgba else 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')


def bmp24(w, h):
    row = (w * 3 + 3) & ~3
    pixels = b''.join(b''.join(bytes([(x * 50) & 255, (y * 70) & 255, 90]) for x in range(w)).ljust(row, b'\0')
                      for y in range(h))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


names = {'EN.off': b'\x01\x00\x04\x00', 'EN.bin': b'Back\0Go\0', 'menu.bsprite': bytes(range(40)),
         'img\\menu.gtx': gtx(0x1908, 0x1401, 2, 2, bytes(16)), 'a': b''}
write('fuzz_social_pack', 'stored', pack(names, 0))
write('fuzz_social_pack', 'zlib', pack(names, 1))
write('fuzz_social_pack', 'one', pack({'a': b'abc'}, 1))

palette16 = struct.pack('<16H', 0xF81F, *range(1, 16))
palette256 = struct.pack('<256H', 0xF81F, *range(1, 256))
write('fuzz_social_gtx', 'rgba8888', gtx(0x1908, 0x1401, 4, 3, bytes(range(48))))
write('fuzz_social_gtx', 'rgba4444', gtx(0x1908, 0x8033, 4, 3, bytes(range(24))))
write('fuzz_social_gtx', 'rgb565', gtx(0x1907, 0x8363, 4, 3, bytes(range(24))))
write('fuzz_social_gtx', 'palette8', gtx(0x8B97, 0, 4, 3, palette256 + bytes(range(12))))
write('fuzz_social_gtx', 'palette4', gtx(0x8B92, 0, 4, 4, palette16 + bytes(range(8))))
write('fuzz_social_gtx', 'indexed', struct.pack('<HHHHHH', 0x8B97, 0, 2, 2, 1, 0) + palette256 + bytes(4))

for name, texts in (('three', ['Back', 'two|lines', 'third']), ('one', ['only']), ('empty', [])):
    off, block = string_tables(texts)
    write('fuzz_social_strings', name, struct.pack('<H', len(off)) + off + block)

write('fuzz_social_picture', 'png_rgba', b'\x00' + png(5, 3, True))
write('fuzz_social_picture', 'png_rgb_crop', b'\x08' + png(4, 6, False))
write('fuzz_social_picture', 'bmp24', b'\x01' + bmp24(5, 4))
write('fuzz_social_picture', 'bmp24_crop', b'\x09' + bmp24(7, 3))


# Saved login: the first version (password in clear), with and without the
# login time stamp, the second version (a key in the password field), cut.
def profile(version, remember, name, field, stamp=None):
    head = ('_VQLive_Profile_Head_V_0.0.0.%d' % version).encode() + b'\0'
    data = head + bytes([remember]) + name.ljust(16, b'\0') + field.ljust(16, b'\0')
    return data + (struct.pack('<i', stamp) if stamp is not None else b'')


write('fuzz_vqlive_profile', 'old_stamp', profile(1, 1, b'ann', b'pw-ann', 1234))
write('fuzz_vqlive_profile', 'old_full_fields', profile(1, 1, b'abcdefghijklmnop', b'0123456789abcdef'))
write('fuzz_vqlive_profile', 'old_forgotten', profile(1, 0, b'bob', b''))
write('fuzz_vqlive_profile', 'new_key', profile(2, 1, b'cy', bytes(range(1, 17)), 99))
write('fuzz_vqlive_profile', 'cut', profile(1, 1, b'ann', b'pw')[:40])


# Trophies: the trophy number to mark (two bytes), then trophy.sav.
def trophies(mark, account, earned, header=b'_Trophy_Header_'):
    flags = bytearray(1005)
    for t in earned:
        flags[t] = 1
    return struct.pack('<H', mark) + header + struct.pack('<i', account) + bytes(flags)


write('fuzz_vqlive_trophy', 'unbound', trophies(3, -1, [0, 4, 1004]))
write('fuzz_vqlive_trophy', 'bound', trophies(1004, 7, [1, 2]))
write('fuzz_vqlive_trophy', 'damaged', trophies(5, 7, [1], b'_Trophy_Heade?_'))
write('fuzz_vqlive_trophy', 'short', trophies(1005, 9, [])[:12])
