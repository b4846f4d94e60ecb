#!/usr/bin/env python3
"""How much there is to see in a band of a screenshot: the share of edge pixels (luma differing
from the right or lower neighbour by more than THRESHOLD of 255) and the number of distinct
colours in 16-level buckets per channel. Reads the 8-bit RGB or RGBA PNGs the game's
`screenshot` writes; needs nothing beyond Python.

  tools/picture-detail.py FILE.png [TOP BOTTOM] [--threshold N]
    TOP, BOTTOM: the band's rows in a 1280x720 picture (default 190 520: between the race's
    top bar and its riding buttons), scaled to the picture's height."""
import struct, sys, zlib

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                sys.exit(f"{path}: only 8-bit RGB or RGBA, not interlaced (depth {depth}, colour type {color})")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    if width is None:
        sys.exit(f"{path}: no IHDR chunk")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1: line[i] = (line[i] + a) & 255
            elif filt == 2: line[i] = (line[i] + b) & 255
            elif filt == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif filt != 0:
                sys.exit(f"{path}: row {y} has unknown filter {filt}")
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows

def main():
    args = [a for a in sys.argv[1:]]
    threshold = 16
    if "--threshold" in args:
        i = args.index("--threshold")
        threshold = int(args[i + 1])
        del args[i:i + 2]
    if len(args) not in (1, 3):
        sys.exit(__doc__)
    width, height, ch, rows = read_png(args[0])
    top, bottom = (190, 520) if len(args) == 1 else (int(args[1]), int(args[2]))
    top, bottom = top * height // 720, min(height - 1, bottom * height // 720)
    luma = [[(r[x * ch] * 299 + r[x * ch + 1] * 587 + r[x * ch + 2] * 114) // 1000 for x in range(width)]
            for r in rows[top:bottom + 1]]
    edges = colours = 0
    seen = set()
    for j in range(bottom - top):
        row, below, px = luma[j], luma[j + 1], rows[top + j]
        for x in range(width - 1):
            if abs(row[x] - row[x + 1]) > threshold or abs(row[x] - below[x]) > threshold:
                edges += 1
            seen.add((px[x * ch] >> 4, px[x * ch + 1] >> 4, px[x * ch + 2] >> 4))
    total = (bottom - top) * (width - 1)
    print(f"{args[0]}: rows {top}-{bottom}: edge pixels {100 * edges / total:.1f} %, "
          f"colours {len(seen)} (16-level buckets)")

main()
