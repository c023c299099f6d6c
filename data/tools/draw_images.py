#!/usr/bin/env python3
"""Draws the pictures of the program folder (imagenes/) with plain Python:
24-bit BMP files and 256-colour GIF files, from simple pictograms.

    python3 data/tools/draw_images.py OUTPUT_FOLDER

Picture sizes follow the windows that show them: 15 twips to the pixel.
"""
import os
import struct
import sys

PAPER = (246, 242, 230)
INK = (40, 52, 70)
ACCENT = (176, 48, 40)
GREEN = (131, 161, 145)
LIGHT = (227, 241, 209)
BLUE = (40, 90, 160)
GOLD = (214, 170, 60)


class Canvas:
    def __init__(self, width, height, background=PAPER):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1)):
                row[x] = colour

    def frame(self, x0, y0, x1, y1, colour, width=2):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour, inner=0):
        for y in range(max(0, cy - r), min(self.h, cy + r + 1)):
            for x in range(max(0, cx - r), min(self.w, cx + r + 1)):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if inner ** 2 <= d <= r * r:
                    self.px[y][x] = colour

    def line(self, x0, y0, x1, y1, colour, width=3):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.rect(x - width // 2, y - width // 2, x + width - width // 2, y + width - width // 2,
                      colour)


# Pictograms drawn inside the box (x, y, size).
def book(c, x, y, s, colour=ACCENT):
    c.rect(x + s // 6, y + s // 6, x + s * 5 // 6, y + s * 5 // 6, colour)
    c.rect(x + s // 6 + 4, y + s // 6 + 4, x + s * 5 // 6 - 4, y + s * 5 // 6 - 4, PAPER)
    c.rect(x + s // 2 - 2, y + s // 6, x + s // 2 + 2, y + s * 5 // 6, colour)
    for k in range(3):
        yy = y + s // 3 + k * s // 8
        c.rect(x + s // 4, yy, x + s // 2 - 5, yy + 2, INK)
        c.rect(x + s // 2 + 5, yy, x + s * 3 // 4, yy + 2, INK)


def person(c, x, y, s, colour=BLUE):
    c.disc(x + s // 2, y + s // 3, s // 7, colour)
    c.disc(x + s // 2, y + s * 5 // 6, s // 3, colour)
    c.rect(x, y + s * 5 // 6, x + s, y + s, c.px[y][x])


def magnifier(c, x, y, s, colour=INK):
    c.disc(x + s * 2 // 5, y + s * 2 // 5, s // 4, colour, inner=s // 4 - 4)
    c.line(x + s * 3 // 5, y + s * 3 // 5, x + s * 5 // 6, y + s * 5 // 6, colour, width=6)


def globe(c, x, y, s):
    c.disc(x + s // 2, y + s // 2, s // 3, BLUE)
    c.rect(x + s // 3, y + s // 3, x + s // 2, y + s // 2, GREEN)
    c.rect(x + s // 2, y + s // 2, x + s * 2 // 3, y + s * 2 // 3, GREEN)


def film(c, x, y, s):
    c.rect(x + s // 6, y + s // 4, x + s * 5 // 6, y + s * 3 // 4, INK)
    for k in range(5):
        xx = x + s // 6 + 4 + k * (s * 2 // 3) // 5
        c.rect(xx, y + s // 4 + 3, xx + 5, y + s // 4 + 8, PAPER)
        c.rect(xx, y + s * 3 // 4 - 8, xx + 5, y + s * 3 // 4 - 3, PAPER)
    c.rect(x + s // 3, y + s // 4 + 12, x + s * 2 // 3, y + s * 3 // 4 - 12, GOLD)


def disc(c, x, y, s):
    c.disc(x + s // 2, y + s // 2, s // 3, (170, 176, 190))
    c.disc(x + s // 2, y + s // 2, s // 3, INK, inner=s // 3 - 2)
    c.disc(x + s // 2, y + s // 2, s // 10, PAPER)


def magazine(c, x, y, s):
    c.rect(x + s // 4, y + s // 6, x + s * 3 // 4, y + s * 5 // 6, GOLD)
    c.rect(x + s // 4 + 4, y + s // 6 + 4, x + s * 3 // 4 - 4, y + s // 3, ACCENT)
    for k in range(4):
        yy = y + s * 5 // 12 + k * s // 10
        c.rect(x + s // 4 + 6, yy, x + s * 3 // 4 - 6, yy + 2, INK)


def note(c, x, y, s):
    c.disc(x + s * 2 // 5, y + s * 2 // 3, s // 8, INK)
    c.rect(x + s * 2 // 5 + s // 8 - 3, y + s // 5, x + s * 2 // 5 + s // 8, y + s * 2 // 3, INK)
    c.line(x + s * 2 // 5 + s // 8 - 1, y + s // 5, x + s * 2 // 3, y + s // 3, INK, width=4)


def paragraph(c, x, y, s):
    c.rect(x + s // 4, y + s // 6, x + s * 3 // 4, y + s * 5 // 6, PAPER)
    c.frame(x + s // 4, y + s // 6, x + s * 3 // 4, y + s * 5 // 6, INK)
    c.disc(x + s // 2, y + s // 3, s // 10, ACCENT)
    for k in range(3):
        yy = y + s // 2 + k * s // 10
        c.rect(x + s // 4 + 6, yy, x + s * 3 // 4 - 6, yy + 2, INK)


def everything(c, x, y, s):
    half = s // 2
    book(c, x, y, half)
    film(c, x + half, y, half)
    globe(c, x, y + half, half)
    note(c, x + half, y + half, half)


def write_bmp(canvas, path):
    row_size = (canvas.w * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(canvas.px):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (row_size - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(pixels),
                       2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def lzw(indices, min_code_size=8):
    """GIF LZW compression with variable code size."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    word = b""
    for index in indices:
        candidate = word + bytes([index])
        if candidate in table:
            word = candidate
            continue
        emit(table[word])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        word = bytes([index])
    if word:
        emit(table[word])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(canvas, path, transparent=None):
    """`transparent`: the colour drawn as see-through (the pixels show what lies beneath)."""
    palette, indices = {}, []
    for row in canvas.px:
        for colour in row:
            if colour not in palette:
                palette[colour] = len(palette)
            indices.append(palette[colour])
    if len(palette) > 256:
        raise ValueError(f"{path}: more than 256 colours")
    colours = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    data = lzw(indices)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    with open(path, "wb") as out:
        out.write(b"GIF89a" + struct.pack("<HHBBB", canvas.w, canvas.h, 0xF7, 0, 0))
        out.write(b"".join(bytes(c) for c in colours))
        if transparent is not None:  # graphic control extension: one colour is transparent
            out.write(b"\x21\xf9\x04\x01\x00\x00" + bytes([palette[transparent]]) + b"\x00")
        out.write(b"\x2c" + struct.pack("<HHHHB", 0, 0, canvas.w, canvas.h, 0))
        out.write(b"\x08" + blocks + b"\x00\x3b")


def button(pictogram, highlighted):
    c = Canvas(120, 120, LIGHT if highlighted else PAPER)
    c.frame(0, 0, 120, 120, ACCENT if highlighted else GREEN, width=4 if highlighted else 2)
    pictogram(c, 10, 10, 100)
    return c


def strip(last):
    pictures = [everything, book, film, globe, disc, magazine, last]
    c = Canvas(7 * 104, 80, PAPER)
    for i, pictogram in enumerate(pictures):
        c.frame(i * 104, 0, i * 104 + 104, 80, GREEN)
        pictogram(c, i * 104 + 14, 2, 76)
    return c


def main(folder):
    os.makedirs(folder, exist_ok=True)
    starts = [book, person, magnifier]  # cataloguing, circulation, public catalogue
    for i, pictogram in enumerate(starts, start=1):
        write_bmp(button(pictogram, False), os.path.join(folder, f"{i}A.bmp"))
        write_bmp(button(pictogram, True), os.path.join(folder, f"{i}B.bmp"))
    scope = Canvas(32, 32)
    book(scope, 0, 0, 32)
    write_bmp(scope, os.path.join(folder, "browse.bmp"))
    scope = Canvas(32, 32)
    magnifier(scope, 0, 0, 32)
    write_bmp(scope, os.path.join(folder, "busqueda.bmp"))
    write_gif(strip(note), os.path.join(folder, "barra.gif"))
    write_gif(strip(paragraph), os.path.join(folder, "barra1.gif"))
    # The rectangle that marks the chosen picture of the strip: one picture wide, 4 pixels
    # taller than the strip above and below; only its border is drawn.
    see_through = (255, 0, 255)
    marker = Canvas(104, 88, see_through)
    marker.frame(0, 0, 104, 88, ACCENT, width=4)
    write_gif(marker, os.path.join(folder, "marco.gif"), transparent=see_through)
    background = Canvas(400, 300, PAPER)
    for k in range(6):
        book(background, 20 + k * 60, 180, 60, [ACCENT, BLUE, GREEN, GOLD, INK, ACCENT][k])
    paragraph(background, 140, 20, 140)
    write_gif(background, os.path.join(folder, "doc.gif"))
    user = Canvas(96, 96)
    person(user, 8, 8, 80)
    write_gif(user, os.path.join(folder, "usuario.gif"))
    item = Canvas(96, 96)
    book(item, 0, 0, 96, BLUE)
    write_gif(item, os.path.join(folder, "librodoc.gif"))
    item = Canvas(96, 96)
    book(item, 0, 0, 96)
    write_gif(item, os.path.join(folder, "libro.gif"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: draw_images.py OUTPUT_FOLDER")
    main(sys.argv[1])
