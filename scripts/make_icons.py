#!/usr/bin/env python3
"""Draws Lumek's icons: a red crosshair with a gap at its centre on a dark
disc with a light rim.

  make_icons.py OUTDIR   writes OUTDIR/lumek.ico (the program icon),
                         OUTDIR/tray.ico (the notification-area icon) and
                         OUTDIR/crosshair.cur (the screen cursor)
  make_icons.py --sheet FILE
                         writes a PNG of the tray icon's 16, 20, 24 and 32 px
                         images, each four times enlarged, on a dark and on a
                         light taskbar

Each icon image is drawn for its own size (not scaled from another one), with
alpha, and stored PNG-compressed: the notification area shows 16, 20, 24 or
32 px from 100 % to 200 % scaling, and an image drawn at that size stays sharp
where a scaled one blurs. The cursor stays a 24-bit image with a mask.
"""
import struct
import sys
import zlib
from pathlib import Path

RED = (0xE8, 0x20, 0x20)      # RGB
DARK = (0x28, 0x30, 0x40)
RIM = (0x80, 0x90, 0xA0)

ICON_SIZES = [16, 20, 24, 32, 40, 48, 64]
PROGRAM_ICON_SIZES = ICON_SIZES + [256]
SHEET_SIZES = [16, 20, 24, 32]
SAMPLES = 4                   # per pixel and axis


def line_width(size):
    """Pixel-aligned: a width of the size's parity centres the line exactly."""
    width = max(1, round(size / 14))
    return width + 1 if (size - width) % 2 else width


def colour_at(x, y, size):
    """The colour at a point of the continuous image plane, None outside."""
    c = size / 2.0
    dx, dy = x - c, y - c
    r2 = dx * dx + dy * dy
    outer = size / 2.0
    if r2 > outer * outer:
        return None
    half = line_width(size) / 2.0
    gap = max(2, round(size / 8))
    if (abs(dx) < half and abs(dy) >= gap) or (abs(dy) < half and abs(dx) >= gap):
        return RED
    rim = max(1.0, size / 16.0)
    return DARK if r2 <= (outer - rim) ** 2 else RIM


def rgba_pixels(size):
    """Top-down rows of (r, g, b, a), each pixel averaged over its samples."""
    rows = []
    step = 1.0 / SAMPLES
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at(x + (sx + 0.5) * step, y + (sy + 0.5) * step, size)
                    if colour is None:
                        continue
                    covered += 1
                    for i in range(3):
                        total[i] += colour[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(t / covered) for t in total) + (round(255 * covered / SAMPLES ** 2),))
        rows.append(row)
    return rows


def png(rows):
    """An 8-bit RGBA PNG of the rows."""
    height, width = len(rows), len(rows[0])

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    raw = b''.join(b'\0' + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def icon_file(sizes):
    """An .ico file of 32-bit PNG images, one per size."""
    images = [png(rgba_pixels(s)) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


def check_icon_sizes(ico, sizes):
    """The icon file lists exactly these sizes, each a 32-bit RGBA PNG of that size."""
    kind, count = struct.unpack_from('<HH', ico, 2)
    assert kind == 1 and count == len(sizes), (kind, count)
    for i, wanted in enumerate(sizes):
        width, height, _, _, planes, bits, length, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)
        assert (width or 256, height or 256, planes, bits) == (wanted, wanted, 1, 32), (i, width, height, bits)
        image = ico[offset:offset + length]
        assert image[:8] == b'\x89PNG\r\n\x1a\n' and image[12:16] == b'IHDR', i
        png_width, png_height, depth, colour_type = struct.unpack_from('>IIBB', image, 16)
        assert (png_width, png_height, depth, colour_type) == (wanted, wanted, 8, 6), (i, png_width, depth)


def cursor_file(size, hotspot):
    """A .cur file of one 24-bit image with a transparency mask."""
    pixels = rgba_pixels(size)
    rows = []
    mask_rows = []
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):          # bottom-up rows
        row = bytearray()
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = pixels[y][x]
            if a < 128:
                row += bytes(3)
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                row += bytes((b, g, r))
        row += bytes((-len(row)) % 4)
        rows.append(bytes(row))
        mask_rows.append(bytes(bits))
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 24, 0, 0, 0, 0, 0, 0)
    image = header + b''.join(rows) + b''.join(mask_rows)
    out = struct.pack('<HHH', 0, 2, 1)
    out += struct.pack('<BBBBHHII', size, size, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    return out + image


def sheet(sizes, scale=4, margin=16):
    """The images side by side, enlarged without smoothing, on a dark and on a light taskbar."""
    tallest = max(sizes) * scale
    width = margin + sum(s * scale + margin for s in sizes)
    band = tallest + 2 * margin
    rows = []
    for background in ((0x20, 0x20, 0x20), (0xF3, 0xF3, 0xF3)):
        band_rows = [[background + (255,)] * width for _ in range(band)]
        left = margin
        for s in sizes:
            pixels = rgba_pixels(s)
            top = margin + (tallest - s * scale) // 2
            for y in range(s * scale):
                for x in range(s * scale):
                    r, g, b, a = pixels[y // scale][x // scale]
                    blended = tuple(round((v * a + bg * (255 - a)) / 255) for v, bg in zip((r, g, b), background))
                    band_rows[top + y][left + x] = blended + (255,)
            left += s * scale + margin
        rows += band_rows
    return png(rows)


def main():
    if sys.argv[1] == '--sheet':
        Path(sys.argv[2]).write_bytes(sheet(SHEET_SIZES))
        return
    outdir = Path(sys.argv[1])
    outdir.mkdir(parents=True, exist_ok=True)
    program = icon_file(PROGRAM_ICON_SIZES)
    check_icon_sizes(program, PROGRAM_ICON_SIZES)
    (outdir / 'lumek.ico').write_bytes(program)
    tray = icon_file(ICON_SIZES)
    check_icon_sizes(tray, ICON_SIZES)
    (outdir / 'tray.ico').write_bytes(tray)
    (outdir / 'crosshair.cur').write_bytes(cursor_file(32, hotspot=(15, 15)))


if __name__ == '__main__':
    main()
