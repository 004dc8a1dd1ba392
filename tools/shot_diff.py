#!/usr/bin/env python3
"""Compares two screenshots of the same moment (the game's PNGs: 8-bit RGB or RGBA, same size):
prints the largest difference of any channel, how many pixels differ at all and by more than 1 and
2 levels, and the mean difference; --out writes the differences as a PNG (x16, so a level shows).
    tools/shot_diff.py BEFORE.png AFTER.png [--out DIFF.png]
Exit code 1 when a channel differs by more than --tolerance levels (default 2).
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"shot_diff: {path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"shot_diff: {path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if k % channels < 3) if channels == 4 else bytes(line))
        prev = line
    return width, height, b"".join(rows)


def write_png(path, width, height, rgb):
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--out")
    ap.add_argument("--tolerance", type=int, default=2)
    o = ap.parse_args()
    w, h, a = read_png(o.before)
    w2, h2, b = read_png(o.after)
    if (w, h) != (w2, h2):
        sys.exit(f"shot_diff: sizes differ: {w}x{h} and {w2}x{h2}")
    diff = bytes(abs(x - y) for x, y in zip(a, b))
    px = [max(diff[i:i + 3]) for i in range(0, len(diff), 3)]
    n = len(px)
    print(f"{o.after}: max {max(px)} levels, pixels differing {sum(1 for d in px if d) / n * 100:.3f} %, "
          f"by >1 {sum(1 for d in px if d > 1)}, by >2 {sum(1 for d in px if d > 2)}, "
          f"mean {sum(diff) / len(diff):.4f}")
    if o.out:
        write_png(o.out, w, h, bytes(min(255, d * 16) for d in diff))
    sys.exit(1 if max(px) > o.tolerance else 0)


if __name__ == "__main__":
    main()
