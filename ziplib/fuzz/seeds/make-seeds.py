#!/usr/bin/env python3
"""Writes the seed corpus of the directory-walk fuzz target (run from this folder).

The first byte of each seed is the fuzz target's layout byte: 0 a plain archive, 1 the same
archive embedded behind 64000 bytes of padding."""
import io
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

seeds = {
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
