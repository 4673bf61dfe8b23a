#!/usr/bin/env python3
"""Loose picture comparison for the end-to-end tests, without image libraries.

  pngdiff.py compare SHOT GOLDEN LIMIT   exit 1 when the mean difference (0..255) of the block averages
                                         of SHOT at GOLDEN's size exceeds LIMIT; writes SHOT.diff.txt
  pngdiff.py thumbnail SHOT OUT SCALE    writes the block averages of SHOT (blocks of SCALE pixels) as a PNG
  pngdiff.py distance A B               prints the mean difference of two shots of the same size
"""
import struct
import sys
import zlib

CHANNELS = {2: 3, 6: 4}


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in CHANNELS or interlace:
                sys.exit(f"{path}: only 8-bit RGB/RGBA, not interlaced")
            step = CHANNELS[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * step
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up, corner = prior[i], prior[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(row[x * step : x * step + 3]) for x in range(width)])
        prior = row
    return width, height, rows


def thumbnail(rows, width, height, out_w, out_h):
    bw, bh = width // out_w, height // out_h
    out = []
    for ty in range(out_h):
        line = []
        for tx in range(out_w):
            sums = [0, 0, 0]
            for y in range(ty * bh, (ty + 1) * bh):
                for x in range(tx * bw, (tx + 1) * bw):
                    for c in range(3):
                        sums[c] += rows[y][x][c]
            line.append(tuple(s // (bw * bh) for s in sums))
        out.append(line)
    return out


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def distance(a, b):
    total = sum(abs(p[c] - q[c]) for ra, rb in zip(a, b) for p, q in zip(ra, rb) for c in range(3))
    return total / (len(a) * len(a[0]) * 3)


def main(argv):
    if len(argv) == 5 and argv[1] == "compare":
        w, h, rows = read_png(argv[2])
        gw, gh, golden = read_png(argv[3])
        d = distance(thumbnail(rows, w, h, gw, gh), golden)
        open(argv[2] + ".diff.txt", "w").write(f"mean difference {d:.2f} against {argv[3]}\n")
        print(f"{argv[2]}: mean difference {d:.2f} (limit {argv[4]})")
        return 0 if d <= float(argv[4]) else 1
    if len(argv) == 5 and argv[1] == "thumbnail":
        w, h, rows = read_png(argv[2])
        scale = int(argv[4])
        write_png(argv[3], thumbnail(rows, w, h, w // scale, h // scale))
        return 0
    if len(argv) == 4 and argv[1] == "distance":
        wa, ha, a = read_png(argv[2])
        wb, hb, b = read_png(argv[3])
        if (wa, ha) != (wb, hb):
            sys.exit("the shots differ in size")
        print(f"{distance(a, b):.2f}")
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
