"""Checks a screenshot of the column's page against the column's own formula at time t:
the centre of every dot inside the window is teal within a pixel, and nothing teal lies
farther than a pixel outside every dot."""
import math
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("page_check: %s is not a PNG" % path)
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    if depth != 8 or colour not in (2, 6):
        sys.exit("page_check: only 8-bit RGB or RGBA screenshots are read")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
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
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


def main():
    path, t = sys.argv[1], float(sys.argv[2])
    w, h, pixel = read_png(path)
    # The column's formula, in the float and double steps the sketch takes.
    breath = 2.0 * math.sin(t)
    centres = []
    for i in range(150):
        x = int(i * math.cos(0.23 * (i + t)) + w // 2)
        y = int((h * 7) // 8 - (4.0 + breath) * i)
        centres.append((x, y))

    def teal(p):
        return p[1] > 100 and p[0] < 60

    bad = []
    for i, (cx, cy) in enumerate(centres):
        if not (0 <= cx < w and 0 <= cy < h):
            continue  # above the top of the window once the spacing opens out
        near = [(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        if not any(0 <= x < w and 0 <= y < h and teal(pixel(x, y)) for x, y in near):
            bad.append("dot %d: nothing teal within a pixel of (%d, %d)" % (i, cx, cy))
    stray = 0
    for y in range(h):
        for x in range(w):
            if teal(pixel(x, y)) and not any((x - cx) ** 2 + (y - cy) ** 2 <= 4.5 ** 2 for cx, cy in centres):
                stray += 1
    if stray:
        bad.append("%d teal pixels lie farther than a pixel outside every dot" % stray)
    if bad:
        print("\n".join(bad[:10]))
        sys.exit(1)
    inside = sum(1 for x, y in centres if 0 <= x < w and 0 <= y < h)
    print("page_check: all %d dots in the window where the formula puts them at t = %g" % (inside, t))


main()
