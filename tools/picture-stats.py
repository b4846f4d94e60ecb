#!/usr/bin/env python3
"""How busy a screenshot is: the share of pixels on an edge, the distinct colours (16-level
buckets per channel) and the largest bucket's share, over the whole picture or a band of rows.

  tools/picture-stats.py [--band TOP BOTTOM] PICTURE.png...

TOP and BOTTOM are fractions of the height (0.17 0.72 is the race's band between the HUD and
the riding buttons). A pixel is on an edge when its luminance differs from its right or lower
neighbour's by more than 24 of 255. Reads 8-bit RGB/RGBA PNGs, as the game writes them."""
import struct, sys, zlib

EDGE = 24

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, w = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                sys.exit(f"{path}: only 8-bit RGB or RGBA PNGs are read")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows

def stats(path, band):
    w, h, rows = read_png(path)
    top, bottom = int(band[0] * h), int(band[1] * h)
    lum = [[(r * 299 + g * 587 + b * 114) // 1000 for r, g, b in row] for row in rows]
    edges = buckets = 0
    counts = {}
    for y in range(top, bottom):
        for x in range(w):
            r, g, b = rows[y][x]
            key = (r >> 4, g >> 4, b >> 4)
            counts[key] = counts.get(key, 0) + 1
            here = lum[y][x]
            if (x + 1 < w and abs(here - lum[y][x + 1]) > EDGE) or \
               (y + 1 < h and abs(here - lum[y + 1][x]) > EDGE):
                edges += 1
    n = (bottom - top) * w
    return edges / n, len(counts), max(counts.values()) / n

def main(argv):
    band = (0.0, 1.0)
    if argv[:1] == ["--band"]:
        band, argv = (float(argv[1]), float(argv[2])), argv[3:]
    if not argv:
        sys.exit(__doc__)
    for path in argv:
        e, colours, top = stats(path, band)
        print(f"{path}: edges {e * 100:.1f} %, colours {colours}, largest colour {top * 100:.1f} %")

if __name__ == "__main__":
    main(sys.argv[1:])
