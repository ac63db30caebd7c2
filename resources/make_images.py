#!/usr/bin/env python3
"""Draws Tessel's images: the three 15 x 15 status lamps and the icon.

The icon is two green downward chevrons. At 16 x 16 it is drawn pixel by pixel in 16 colours (the
window's own icon); every larger size is rendered from the same shapes as the scalable SVG.

Writes unlit.xpm, green.xpm, red.xpm, tessel.xpm, tessel.ico (all sizes in one), tessel.svg and
icons/tessel-SIZE.png next to this script.
Run it again after changing a colour or a shape; the outputs are committed.
"""
import math
import os
import struct
import zlib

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


OUTLINE, DARK, MID, LIGHT = (10, 80, 10), (24, 140, 24), (40, 190, 40), (120, 235, 120)
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

# The icon's shapes, in units of the 16 x 16 design: each chevron is a band three units deep under
# the edge v = top + 6 - |u - 8| for 2 <= u <= 14, lit along that edge and darker below it, with
# an outline one unit wide around it. The larger sizes show the design within a border of one unit.
CHEVRON_TOPS = (0.5, 6.5)
BAND_DEPTH = 3.0
OUTLINE_WIDTH = 1.0
VIEW_ORIGIN, VIEW_SIZE = -1.0, 18.0


def icon():
    """The 16 x 16 design, pixel by pixel, in 16 colours at most."""
    outline, dark, mid, light = OUTLINE, DARK, MID, LIGHT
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


def chevron_outline(top):
    """The corners of one chevron band, clockwise from its upper left."""
    return [(2.0, top), (8.0, top + 6.0), (14.0, top), (14.0, top + BAND_DEPTH), (8.0, top + 6.0 + BAND_DEPTH),
            (2.0, top + BAND_DEPTH)]


def shade(fraction):
    """The band's colour at a fraction of its depth: light at the edge, mid halfway, dark at the bottom."""
    low, high, f = (LIGHT, MID, fraction * 2) if fraction < 0.5 else (MID, DARK, fraction * 2 - 1)
    return tuple(a + (b - a) * f for a, b in zip(low, high))


def segment_distance(u, v, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - ax - t * dx, v - ay - t * dy)


def sample(u, v):
    """The colour at one point of the design, or None where it is transparent."""
    near = False
    for top in CHEVRON_TOPS:
        if 2.0 <= u <= 14.0:
            depth = v - (top + 6.0 - abs(u - 8.0))
            if 0.0 <= depth <= BAND_DEPTH:
                return shade(depth / BAND_DEPTH)
        if 1.0 <= u <= 15.0 and top - 1.0 <= v <= top + 10.0:
            corners = chevron_outline(top)
            near = near or any(segment_distance(u, v, corners[i - 1], corners[i]) <= OUTLINE_WIDTH
                               for i in range(len(corners)))
    return OUTLINE if near else None


def render(size, grid=5):
    """The design at size x size pixels as RGBA rows, each pixel averaged over grid x grid samples."""
    scale = VIEW_SIZE / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0.0
            for j in range(grid):
                for i in range(grid):
                    colour = sample(VIEW_ORIGIN + (x + (i + 0.5) / grid) * scale,
                                    VIEW_ORIGIN + (y + (j + 0.5) / grid) * scale)
                    if colour is not None:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (grid * grid))))
        rows.append(row)
    return rows


def rgba_rows(pixels):
    """The 16 x 16 design as RGBA rows."""
    return [[(0, 0, 0, 0) if p is None else p + (255,) for p in row] for row in pixels]


def png_bytes(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write_svg(path):
    """The scalable icon: the same shapes, each arm shaded across its depth by a gradient."""
    stops = ('<stop offset="0" stop-color="#%02X%02X%02X"/><stop offset="0.5" stop-color="#%02X%02X%02X"/>'
             '<stop offset="1" stop-color="#%02X%02X%02X"/>') % (LIGHT + MID + DARK)
    gradients, shapes = [], []
    for n, top in enumerate(CHEVRON_TOPS):
        points = " ".join("%g,%g" % corner for corner in chevron_outline(top))
        shapes.append('<polygon points="%s" fill="none" stroke="#%02X%02X%02X" stroke-width="%g" '
                      'stroke-linejoin="round"/>' % ((points,) + OUTLINE + (2 * OUTLINE_WIDTH,)))
        shapes.append('<polygon points="%s" fill="#%02X%02X%02X"/>' % ((points,) + OUTLINE))
        # Each arm's gradient runs square to its lit edge, across the band's depth.
        for side, (x0, x1, corners) in enumerate(((5.0, 3.5, "2,%g 8,%g 8,%g 2,%g"), (11.0, 12.5, "8,%g 14,%g 14,%g 8,%g"))):
            ident = "arm%d%d" % (n, side)
            gradients.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%g" y1="%g" x2="%g" y2="%g">'
                             '%s</linearGradient>' % (ident, x0, top + 3.0, x1, top + 4.5, stops))
            ys = (top, top + 6.0, top + 6.0 + BAND_DEPTH, top + BAND_DEPTH) if side == 0 else \
                 (top + 6.0, top, top + BAND_DEPTH, top + 6.0 + BAND_DEPTH)
            shapes.append('<polygon points="%s" fill="url(#%s)"/>' % (corners % ys, ident))
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="%g %g %g %g">\n'
            '<defs>\n%s\n</defs>\n%s\n</svg>\n') % (
                VIEW_ORIGIN, VIEW_ORIGIN, VIEW_SIZE, VIEW_SIZE, "\n".join(gradients), "\n".join(shapes))
    with open(path, "w") as f:
        f.write(text)


def bmp_entry_32(rows):
    """One icon image as a 32-bit BMP with alpha, plus the AND mask the format asks for."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes(c for (r, g, b, a) in row for c in (b, g, r, a)) for row in reversed(rows))
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + xor + mask


def bmp_entry_16_colours(pixels):
    """The 16 x 16 design with a 16-colour palette and a transparency mask."""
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
    return header + colours + xor + mask


def write_ico(path, pixels, renders):
    """Every size in one icon: the 16-colour 16 x 16 design, 32-bit images up to 128, PNG at 256."""
    images = [(16, 16, 4, bmp_entry_16_colours(pixels))]
    for size in ICON_SIZES[1:]:
        data = png_bytes(renders[size]) if size >= 256 else bmp_entry_32(renders[size])
        images.append((size, 0, 32, data))
    offset = 6 + 16 * len(images)
    directory, body = struct.pack("<HHH", 0, 1, len(images)), b""
    for size, colours, depth, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, depth, len(data), offset)
        offset += len(data)
        body += data
    with open(path, "wb") as f:
        f.write(directory + body)


def main():
    write_xpm(os.path.join(HERE, "unlit.xpm"), "unlit", lamp((150, 150, 150)))
    write_xpm(os.path.join(HERE, "green.xpm"), "green", lamp((30, 210, 30)))
    write_xpm(os.path.join(HERE, "red.xpm"), "red", lamp((230, 30, 20)))
    pixels = icon()
    write_xpm(os.path.join(HERE, "tessel.xpm"), "tessel", pixels)
    renders = {16: rgba_rows(pixels)}
    renders.update((size, render(size)) for size in ICON_SIZES[1:])
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for size, rows in renders.items():
        with open(os.path.join(HERE, "icons", "tessel-%d.png" % size), "wb") as f:
            f.write(png_bytes(rows))
    write_ico(os.path.join(HERE, "tessel.ico"), pixels, renders)
    write_svg(os.path.join(HERE, "tessel.svg"))


if __name__ == "__main__":
    main()
