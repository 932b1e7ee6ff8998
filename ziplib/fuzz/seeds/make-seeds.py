#!/usr/bin/env python3
"""Writes the seed corpus of the directory-walk fuzz target (run from this folder).

The first byte of each seed is the fuzz target's layout byte: 0 a plain archive, 1 the same
archive embedded behind 64000 bytes of padding."""
import io
import struct
import zlib
import zipfile

def archive(build):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w') as z:
        build(z)
    return buf.getvalue()

def entries(z):
    z.writestr(zipfile.ZipInfo('docs/', (2001, 2, 3, 4, 5, 6)), b'')
    z.writestr('docs/a.txt', b'hello hello hello hello\n' * 20, zipfile.ZIP_DEFLATED)
    z.writestr('b.bin', bytes(range(256)), zipfile.ZIP_STORED)

def commented(z):
    z.writestr('c.txt', b'comment follows', zipfile.ZIP_DEFLATED)
    z.comment = b'x' * 300

def many(z):
    for i in range(40):
        z.writestr('f%02d/%s' % (i, 'n' * i), b'%d' % i, zipfile.ZIP_STORED)

class Pipe:
    def __init__(self):
        self.b = io.BytesIO()
    def write(self, d):
        return self.b.write(d)
    def flush(self):
        pass

def streamed():
    p = Pipe()
    with zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED) as z:
        with z.open('s.txt', 'w') as e:
            e.write(b'streamed with a data descriptor\n' * 10)
    return p.b.getvalue()

def raw_deflate(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()

def crafted(entries, prefix=b'', zip64=False):
    """Entries: dicts with name, data, and optionally method, descriptor, declared, shares, extra."""
    out, central = b'', b''
    for e in entries:
        data, method = e['data'], e.get('method', 8)
        packed = raw_deflate(data) if method == 8 else data
        crc, size = zlib.crc32(data), e.get('declared', len(data))
        flags = 8 if e.get('descriptor') else 0
        extra = e.get('extra', b'')
        offset = e.get('shares', len(out))
        if 'shares' not in e:
            lcrc, lc, lu = (0, 0, 0) if flags else (crc, len(packed), size)
            if zip64:
                lc, lu = 0xFFFFFFFF, 0xFFFFFFFF
                extra = struct.pack('<HHQQ', 1, 16, size, len(packed)) + extra
            out += struct.pack('<IHHHIIIIHH', 0x04034b50, 45 if zip64 else 20, flags, method, 0x2a432a43,
                               lcrc, lc, lu, len(e['name']), len(extra)) + e['name'] + extra + packed
            if flags:
                out += struct.pack('<IIII', 0x08074b50, crc, len(packed), size)
        cextra = struct.pack('<HHQQQ', 1, 24, size, len(packed), offset) if zip64 else b''
        cextra += e.get('extra', b'')
        cc, cu, co = (0xFFFFFFFF,) * 3 if zip64 else (len(packed), size, offset)
        central += struct.pack('<IHHHHIIIIHHHHHII', 0x02014b50, 0x31e, 20, flags, method, 0x2a432a43, crc,
                               cc, cu, len(e['name']), len(cextra), 0, 0, 0, e.get('attr', 0), co) + e['name'] + cextra
    dir_offset, n = len(out), len(entries)
    out += central
    if zip64:
        end64 = len(out)
        out += struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, n, n, len(central), dir_offset)
        out += struct.pack('<IIQI', 0x07064b50, 0, end64, 1)
        out += struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    else:
        out += struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, n, n, len(central), dir_offset, 0)
    return prefix + out

ut = struct.pack('<HHBI', 0x5455, 5, 1, 1600000000)
zeros = bytes(100000)

seeds = {
    'nul-name': crafted([{'name': b'..\0x/..\0y/f', 'data': b'evil'}, {'name': b'ok.txt', 'data': b'ok'}]),
    'overlap': crafted([{'name': b'a', 'data': zeros}, {'name': b'b', 'data': zeros, 'shares': 0}]),
    'bomb': crafted([{'name': b'bomb', 'data': zeros, 'declared': 10},
                     {'name': b'streamed', 'data': zeros, 'declared': 10, 'descriptor': True}]),
    'prefixed': crafted([{'name': b'a.txt', 'data': b'after the prefix ' * 20}], prefix=b'#!/bin/sh\n' * 30),
    'zip64': crafted([{'name': b'z.txt', 'data': b'zip64 ' * 100, 'extra': ut},
                      {'name': b'link', 'data': b'/etc/passwd', 'method': 0, 'attr': 0o120777 << 16}], zip64=True),
    'entries': archive(entries),
    'commented': archive(commented),
    'many': archive(many),
    'streamed': streamed(),
    'empty': archive(lambda z: None),
}
for name, data in seeds.items():
    for layout in (0, 1):
        with open('directory_walk/%s-%d' % (name, layout), 'wb') as f:
            f.write(bytes([layout]) + data)
