#!/usr/bin/env python3
"""Writes the seed corpus of the decoder fuzz targets: small streams made here.

inflate:  raw deflate streams from zlib (levels, strategies, one over an input block) and a few
          hand-made corners.
explode:  implode streams (all four variants) written by a small encoder below.
unshrink: shrink code streams with string codes, widening and partial clears.
The explode and unshrink seeds carry the fuzz targets' 4-byte prefix: flags (bit 0 literal
tree, bit 1 8K dictionary, bit 2 deferred sizes) and the uncompressed size in 3 bytes.
"""
import os
import random
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.count = 0

    def bits(self, value, n):  # low bit first
        for i in range(n):
            if self.count % 8 == 0:
                self.out.append(0)
            self.out[-1] |= ((value >> i) & 1) << (self.count % 8)
            self.count += 1

    def code(self, value, n):  # most significant bit first
        for i in reversed(range(n)):
            self.bits((value >> i) & 1, 1)

    def finish(self):
        return bytes(self.out)


def canonical(lengths):
    codes, code = [0] * len(lengths), 0
    for length in range(1, max(lengths) + 1):
        for s, l in enumerate(lengths):
            if l == length:
                codes[s] = code
                code += 1
        code <<= 1
    return codes


def text(n, seed):
    rnd = random.Random(seed)
    words = [b"slide ", b"show ", b"picture ", b"the ", b"effect ", b"music\n", b"Lumivane "]
    out = bytearray()
    while len(out) < n:
        out += rnd.choice(words)
    return bytes(out[:n])


def inflate_seeds():
    sample = text(3000, 1)
    for level in (0, 1, 6, 9):
        for strategy, label in ((zlib.Z_DEFAULT_STRATEGY, "default"), (zlib.Z_FIXED, "fixed"),
                                (zlib.Z_HUFFMAN_ONLY, "huffman"), (zlib.Z_RLE, "rle")):
            if level == 0 and label != "default":
                continue  # stored blocks whatever the strategy
            c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
            write("inflate", f"zlib-{level}-{label}", c.compress(sample) + c.flush())
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    write("inflate", "zlib-random", c.compress(random.Random(2).randbytes(600)) + c.flush())
    # Longer than one 16 KB input block: lent input gives way to read input at its end.
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    long_sample = text(30000, 5) + random.Random(5).randbytes(20000) + text(30000, 6)
    write("inflate", "zlib-6-long", c.compress(long_sample) + c.flush())
    write("inflate", "fixed-end-only", bytes([0x03, 0x00]))
    write("inflate", "stored-empty", bytes([0x01, 0x00, 0x00, 0xFF, 0xFF]))
    write("inflate", "block-type-3", bytes([0x07]))


def tree_bytes(lengths):
    runs, i = [], 0
    while i < len(lengths):
        n = 1
        while n < 16 and i + n < len(lengths) and lengths[i + n] == lengths[i]:
            n += 1
        runs.append(((n - 1) << 4) | (lengths[i] - 1))
        i += n
    return bytes([len(runs) - 1] + runs)


def implode(data, literal_tree, large):
    """A simple greedy implode encoder."""
    low = 7 if large else 6
    window = 8192 if large else 4096
    min_len = 3 if literal_tree else 2
    lit_l = [8] * 256
    len_l = [5] * 16 + [6] * 16 + [7] * 32
    dist_l = [6] * 64
    lit_c, len_c, dist_c = canonical(lit_l), canonical(len_l), canonical(dist_l)
    b = Bits()

    def put(codes, lengths, s):
        b.code(~codes[s] & ((1 << lengths[s]) - 1), lengths[s])

    i = 0
    while i < len(data):
        best_len, best_dist = 0, 0
        for d in range(1, min(i, window) + 1):
            n = 0
            while n < min_len + 63 + 255 and i + n < len(data) and data[i + n - d] == data[i + n]:
                n += 1
            if n > best_len:
                best_len, best_dist = n, d
        if best_len >= min_len + 1:
            b.bits(0, 1)
            d = best_dist - 1
            b.bits(d & ((1 << low) - 1), low)
            put(dist_c, dist_l, d >> low)
            code = best_len - min_len
            if code >= 63:
                put(len_c, len_l, 63)
                b.bits(code - 63, 8)
            else:
                put(len_c, len_l, code)
            i += best_len
        else:
            b.bits(1, 1)
            if literal_tree:
                put(lit_c, lit_l, data[i])
            else:
                b.bits(data[i], 8)
            i += 1
    trees = (tree_bytes(lit_l) if literal_tree else b"") + tree_bytes(len_l) + tree_bytes(dist_l)
    return trees + b.finish()


def legacy_prefix(flags, size):
    return bytes([flags, size & 0xFF, (size >> 8) & 0xFF, (size >> 16) & 0xFF])


def explode_seeds():
    sample = text(1500, 3)
    for literal_tree in (False, True):
        for large in (False, True):
            flags = (1 if literal_tree else 0) | (2 if large else 0)
            name = f"{'8K' if large else '4K'}-{3 if literal_tree else 2}trees"
            write("explode", name, legacy_prefix(flags, len(sample)) + implode(sample, literal_tree, large))
    write("explode", "deferred", legacy_prefix(4 | 1, 0) + implode(sample[:200], True, False))


def shrink(data):
    """A plain LZW shrink encoder (no clears), with codes widened as the table grows."""
    table = {bytes([i]): i for i in range(256)}
    next_code, size = 257, 9
    b = Bits()
    w = b""
    for byte in data:
        wc = w + bytes([byte])
        if wc in table:
            w = wc
            continue
        b.bits(table[w], size)
        if next_code < 8192:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 13:
                b.bits(256, size)
                b.bits(1, size)
                size += 1
        w = bytes([byte])
    b.bits(table[w], size)
    return b.finish()


def unshrink_seeds():
    sample = text(4000, 4)
    stream = shrink(sample)
    write("unshrink", "text", legacy_prefix(0, len(sample)) + stream)
    write("unshrink", "kwkwk", legacy_prefix(0, 3) + shrink(b"aaa"))
    b = Bits()
    for code in (ord("a"), ord("b"), 257, ord("c"), 256, 2, 257, 258):
        b.bits(code, 9)
    write("unshrink", "partial-clear", legacy_prefix(0, 9) + b.finish())
    write("unshrink", "deferred", legacy_prefix(4, 0) + stream[:50])


if __name__ == "__main__":
    inflate_seeds()
    explode_seeds()
    unshrink_seeds()
