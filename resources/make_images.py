#!/usr/bin/env python3
"""Draws Tessel's images: the three 15 x 15 status lamps and the 16 x 16, 16-colour window icon.

Writes unlit.xpm, green.xpm, red.xpm, tessel.xpm and tessel.ico next to this script.
Run it again after changing a colour or a shape; the outputs are committed.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&*+-=@"


def write_xpm(path, name, pixels):
    """pixels: rows of (r, g, b) or None for transparent."""
    colours = sorted({p for row in pixels for p in row if p is not None})
    codes = {}
    for i, colour in enumerate(colours):
        codes[colour] = CHARS[i // len(CHARS)] + CHARS[i % len(CHARS)]
    lines = ["/* XPM */", "static const char *%s[] = {" % name,
             '"%d %d %d 2",' % (len(pixels[0]), len(pixels), len(colours) + 1), '"   c None",']
    for colour in colours:
        lines.append('"%s c #%02X%02X%02X",' % ((codes[colour],) + colour))
    rows = ['"%s"' % "".join("  " if p is None else codes[p] for p in row) for row in pixels]
    lines.append(",\n".join(rows))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def lamp(base):
    """A round lamp lit from the upper left, with a darker rim."""
    size, centre, radius = 15, 7.0, 7.0
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - centre, y - centre)
            if d >= radius:
                row.append(None)
                continue
            shade = 0.55 + 0.45 * (1.0 - d / radius)
            spot = max(0.0, 1.0 - math.hypot(x - 4.6, y - 4.4) / 4.2) ** 2
            colour = [min(255, int(c * shade + 255 * spot * 0.85)) for c in base]
            if d > radius - 1.1:  # the rim
                colour = [int(c * 0.45) for c in base]
            row.append(tuple(colour))
        pixels.append(row)
    return pixels


def icon():
    """Two green chevrons pointing down, in 16 colours at most."""
    outline, dark, mid, light = (10, 80, 10), (24, 140, 24), (40, 190, 40), (120, 235, 120)
    pixels = [[None] * 16 for _ in range(16)]
    for top in (1.0, 7.0):
        for x in range(2, 14):
            arm = top + (5.5 - abs(x - 7.5))
            for y in range(16):
                inside = arm <= y + 0.5 < arm + 3.0
                if inside:
                    depth = y + 0.5 - arm
                    pixels[y][x] = light if depth < 1.0 else (mid if depth < 2.2 else dark)
    # A one-pixel outline around every chevron pixel.
    out = [row[:] for row in pixels]
    for y in range(16):
        for x in range(16):
            if pixels[y][x] is None and any(
                    0 <= y + dy < 16 and 0 <= x + dx < 16 and pixels[y + dy][x + dx] is not None
                    for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                out[y][x] = outline
    return out


def write_ico(path, pixels):
    """A 16 x 16 icon with a 16-colour palette and a transparency mask."""
    palette = sorted({p for row in pixels for p in row if p is not None})
    assert len(palette) <= 15
    palette = [(0, 0, 0)] + palette + [(0, 0, 0)] * (15 - len(palette))
    index = {c: i for i, c in enumerate(palette) if i > 0}
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, 0, 0, 0, 16, 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
    xor, mask = b"", b""
    for row in reversed(pixels):
        nibbles = [0 if p is None else index[p] for p in row]
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, 16, 2))
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (15 - x)
        mask += struct.pack(">H", bits) + b"\0\0"
    image = header + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


def main():
    write_xpm(os.path.join(HERE, "unlit.xpm"), "unlit", lamp((150, 150, 150)))
    write_xpm(os.path.join(HERE, "green.xpm"), "green", lamp((30, 210, 30)))
    write_xpm(os.path.join(HERE, "red.xpm"), "red", lamp((230, 30, 20)))
    pixels = icon()
    write_xpm(os.path.join(HERE, "tessel.xpm"), "tessel", pixels)
    write_ico(os.path.join(HERE, "tessel.ico"), pixels)


if __name__ == "__main__":
    main()
