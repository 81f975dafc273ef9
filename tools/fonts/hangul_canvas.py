"""A small paletted canvas for the Hangul sheets and sample pages.

Text is drawn with the project's Latin set 0 (glyph_sets.py); the renderer's
Johab path (decode tables, group choice, OR of pieces) draws Hangul exactly as
setup does.
"""

from tools.fonts import font_layout
from tools.fonts import hangul_rules as rules
from tools.pylib.png_writer import write_png_indexed

Palette = [
    (255, 255, 255),  # 0 page
    (20, 20, 40),     # 1 ink
    (228, 230, 236),  # 2 cell paper
    (255, 240, 190),  # 3 old Hangul cell paper
    (90, 90, 110),    # 4 label
    (210, 40, 40),    # 5 unused, kept so that the PNGs' palettes stay as they are
    (40, 110, 230),   # 6 unused, likewise
    (236, 242, 255),  # 7 sample page paper
]
Page, Ink, CellPaper, OldPaper, Label, _, _, SamplePaper = range(8)


def LatinGlyphs():
    """{code: 16 row bytes} for ASCII 0x20-0x7F from Latin set 0."""
    from tools.fonts import glyph_sets
    data = glyph_sets.build_latin_sets()[:font_layout.LatinSetSize]
    return {0x20 + k: list(data[16 * k:16 * k + 16]) for k in range(font_layout.LatinGlyphs)}


def SpecialGlyphs():
    """The special 16x16 glyphs, as 16 row integers each."""
    from tools.fonts import glyph_sets
    data = glyph_sets.build_special_set()
    return [[data[32 * k + 2 * r] << 8 | data[32 * k + 2 * r + 1] for r in range(16)]
            for k in range(font_layout.SpecialGlyphs)]


class Canvas:
    def __init__(self, width, height, paper=Page):
        self.width, self.height = width, height
        self.pixels = [bytearray([paper]) * width for _ in range(height)]
        self._latin = None

    def Fill(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            row = self.pixels[yy]
            for xx in range(max(0, x), min(self.width, x + w)):
                row[xx] = colour

    def Cell(self, x, y, rows, zoom=1, colour=Ink, width=16, paper=None):
        if paper is not None:
            self.Fill(x, y, width * zoom, 16 * zoom, paper)
        for r, bits in enumerate(rows):
            for c in range(width):
                if bits >> (width - 1 - c) & 1:
                    self.Fill(x + c * zoom, y + r * zoom, zoom, zoom, colour)

    def Text(self, x, y, text, zoom=1, colour=Label):
        """ASCII text in 8x16 cells; returns the x after it."""
        if self._latin is None:
            self._latin = LatinGlyphs()
        for ch in text:
            self.Cell(x, y, self._latin.get(ord(ch), self._latin[0x3F]), zoom, colour, width=8)
            x += 8 * zoom
        return x

    def Save(self, path):
        write_png_indexed(path, self.width, self.height, [bytes(r) for r in self.pixels], Palette)


def ToJohab(text):
    """A UTF-8 string as the byte string setup draws: ASCII as is, modern
    syllables as two-byte Johab codes; \\uE000+k stands for special glyph k."""
    out = bytearray()
    for ch in text:
        cp = ord(ch)
        if rules.FirstSyllable <= cp < rules.FirstSyllable + rules.SyllableCount:
            out += bytes(rules.SyllableJohab(cp))
        elif 0xE000 <= cp < 0xE080:
            out += bytes((0xD4, 0x80 + cp - 0xE000))
        elif cp < 0x80:
            out.append(cp)
        else:
            raise ValueError("no code for %r" % ch)
    return bytes(out)


def DrawText(canvas, x, y, data, pieces, layout, zoom=1, colour=Ink, special=None):
    """Draws a byte string as setup's text renderer does; returns the x after it."""
    i = 0
    while i < len(data):
        b = data[i]
        if b & 0x80:
            b2 = data[i + 1] if i + 1 < len(data) else 0
            if b == 0xD4 and b2 >= 0x80 and special is not None:
                cell = special[b2 - 0x80]
            else:
                I, M, F = rules.DecodeJohab(b, b2)
                cell = rules.Compose(pieces, layout, I, M, F) if (I or M or F) else [0] * 16
            canvas.Cell(x, y, cell, zoom, colour)
            x += 16 * zoom
            i += 2
        else:
            x = canvas.Text(x, y, chr(b), zoom, colour)
            i += 1
    return x
