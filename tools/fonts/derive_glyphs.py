"""Writes the derived glyph files of providers/fonts/glyphs/ from Debian's free bitmap fonts.

Not run by the build: the build reads the text files this writes. Rerun it after
changing a recipe below or after moving a glyph into a *_drawn.txt file (a
glyph that a drawn file has is left out of the derived file).

Debian packages read (install them first):
  console-setup-linux      /usr/share/consolefonts/FullGreek-VGA16.psf.gz, Uni2-VGA16.psf.gz
  xfonts-base              /usr/share/fonts/X11/misc/6x9.pcf.gz
  xfonts-terminus          /usr/share/fonts/X11/misc/ter-u16b_unicode.pcf.gz
  xfonts-terminus-oblique  /usr/share/fonts/X11/misc/ter-u16no_unicode.pcf.gz
  xfonts-marumoji          /usr/share/fonts/X11/misc/7x14maru.pcf.gz
  xfonts-baekmuk           /usr/share/fonts/X11/75dpi/gulim16.pcf.gz

  derive_glyphs.py [--root DIR] [--out DIR]
--root reads the fonts below DIR instead of / (for packages unpacked with dpkg-deb -x).
"""
import argparse
import os
import unicodedata

from tools.fonts import glyph_sets
from tools.fonts.bitmap_fonts import ReadPcf, ReadPsf

ConsoleFonts = "usr/share/consolefonts"
MiscFonts = "usr/share/fonts/X11/misc"
KoreanFonts = "usr/share/fonts/X11/75dpi"

Cp437 = glyph_sets.Cp437Characters


class KsFont:
    """A KS X 1001 encoded font looked up by Unicode character."""

    def __init__(self, font):
        self.font = font

    def Code(self, ch):
        try:
            b = ch.encode("euc_kr")
        except UnicodeEncodeError:
            return None
        return (b[0] - 0x80) * 256 + b[1] - 0x80 if len(b) == 2 else None

    def Cell(self, ch):
        code = self.Code(ch)
        if code is None or code not in self.font:
            raise KeyError("%r (U+%04X) is not in the Korean font" % (ch, ord(ch)))
        return self.font.Cell(code)


# ---- writer ---------------------------------------------------------------------

def Meaning(ch):
    if ch == " ":
        return "space"
    shown = "" if unicodedata.category(ch)[0] in "ZC" else ch + " "
    return ("U+%04X %s%s" % (ord(ch), shown, unicodedata.name(ch, ""))).rstrip()


def WriteGlyphFile(path, width, title, notes, glyphs, keyFormat="0x%02X"):
    """glyphs: list of (key, meaning, rows) in order."""
    lines = ["; " + title]
    lines += ["; " + n for n in notes]
    lines += ["; Written by tools/fonts/derive_glyphs.py; redraw a glyph in the _drawn file, not here.",
              "width %d" % width, ""]
    for key, meaning, rows in glyphs:
        lines.append(("[" + keyFormat + "] %s") % (key, meaning))
        for bits in rows:
            lines.append(format(bits, "0%db" % width).replace("0", ".").replace("1", "#"))
        lines.append("")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def DrawnKeys(directory, name):
    path = os.path.join(directory, name + "_drawn.txt")
    return set(glyph_sets.ReadGlyphFile(path)[1]) if os.path.exists(path) else set()


# ---- recipes --------------------------------------------------------------------

def Embolden(rows):
    """Doubles each vertical stroke one pixel to the right, the way a PC bold face is made."""
    return [r | r >> 1 for r in rows]


def TallCapital(rows):
    """Lifts a capital's top by one row (rows 2-11 become 1-11) by repeating one row of its
    upper half: the first row that already repeats (a straight stem), else the middle."""
    top = next(i for i, r in enumerate(rows) if r)
    if top == 0:
        raise ValueError("a capital reaching row 0 cannot be lifted")
    repeat = [i for i in range(top + 1, 8) if rows[i] == rows[i + 1]]
    r = repeat[0] if repeat else 6
    return rows[1:r + 1] + [rows[r]] + rows[r + 1:]


def DerivePc(fonts):
    vga, vgaLatin = fonts["vga"], fonts["vgaLatin"]
    out = []
    for code, ch in enumerate(Cp437):
        if ord(ch) in vga:
            rows = vga.Cell(ord(ch))
        elif ord(ch) in vgaLatin:
            rows = vgaLatin.Cell(ord(ch))
        else:
            continue
        out.append((code, Meaning(ch), rows))
    return out


def DeriveAscii(font, recipe, baseline=None, shift=0):
    out = []
    for code in range(0x20, 0x80):
        ch = chr(code) if code < 0x7F else "⌂"
        if ord(ch) not in font:
            continue
        try:
            rows = font.Cell(ord(ch), baseline, shift)
        except ValueError:
            continue  # overhangs the 8-wide cell: drawn by hand instead
        out.append((code, Meaning(ch), recipe(ch, rows)))
    return out


def DeriveCompact(fonts):
    # 6x9: ascent 7 and descent 2 on a baseline at row 8 fill rows 1 to 9.
    return DeriveAscii(fonts["compact"], lambda ch, rows: rows, baseline=8, shift=1)


def DeriveSquare(fonts):
    return DeriveAscii(fonts["square"], lambda ch, rows: TallCapital(rows) if "A" <= ch <= "Z" else rows)


def DeriveRounded(fonts):
    # 7x14 with its baseline on row 12 keeps capitals on rows 2 to 11 like the other faces.
    return DeriveAscii(fonts["rounded"], lambda ch, rows: Embolden(rows), baseline=12)


def DeriveSlanted(fonts):
    return DeriveAscii(fonts["slanted"], lambda ch, rows: rows)


# Special glyphs taken from the Korean font, by index.
SpecialFromKorean = {
    3: "♥", 4: "◆", 5: "♣", 6: "♠", 9: "○", 11: "♂", 12: "♀", 13: "♪", 16: "▶", 17: "◀",
    18: "↕", 20: "¶", 21: "§", 24: "↑", 25: "↓", 26: "→", 27: "←", 29: "↔", 30: "▲", 31: "▼",
    32: "「", 33: "」", 34: "『", 35: "』", 36: "【", 37: "】", 38: "〈", 39: "〉",
    40: "㎳", 41: "∴", 42: "※", 43: "☎", 44: "☏", 45: "☞", 46: "☜", 47: "★",
    96: "α", 97: "ß", 98: "Γ", 99: "π", 100: "Σ", 101: "σ", 102: "μ", 103: "τ",
    104: "Φ", 105: "Θ", 106: "Ω", 107: "δ", 108: "∞", 109: "φ", 110: "ε", 111: "∩",
    112: "≡", 113: "±", 114: "≥", 115: "≤", 118: "÷", 120: "°", 122: "·", 123: "√",
    124: "ⁿ", 125: "²", 126: "■",
}
# Where the Korean font lacks the code page 437 form it has a near one.
SpecialStandsFor = {4: "♦", 16: "►", 17: "◄", 102: "µ"}

# Arms of the CP437 box pieces 0xB3-0xDA: (up, down, left, right), 1 single, 2 double.
BoxArms = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}

# Line places in the 16x16 cell. They sit where the 8x16 PC pieces have theirs (horizontal
# lines on rows 7, or 6 and 8), so a full-width piece joins a half-width one on its row;
# vertical lines are two pixels wide like the PC's.
SingleColumns = (7, 8)
DoubleColumns = ((5, 6), (9, 10))
SingleRow = 7
DoubleRows = (6, 8)


def BoxPiece(up, down, left, right):
    ink = set()

    def Fill(x0, x1, y0, y1):
        ink.update((x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1))

    vertical, horizontal = max(up, down), max(left, right)
    if vertical == 2 and horizontal == 2:
        # Doubles meeting doubles: the two lines are the walls of a pipe, so draw the pipe
        # and hollow out its middle; the walls then turn the corners by themselves.
        Fill(5, 10, 6, 8)
        hollow = set()
        for arm, (x0, x1, y0, y1), (hx0, hx1, hy0, hy1) in (
                (up, (5, 10, 0, 5), (7, 8, 0, 7)), (down, (5, 10, 9, 15), (7, 8, 7, 15)),
                (left, (0, 4, 6, 8), (0, 8, 7, 7)), (right, (11, 15, 6, 8), (7, 15, 7, 7))):
            if arm:
                Fill(x0, x1, y0, y1)
                hollow.update((x, y) for x in range(hx0, hx1 + 1) for y in range(hy0, hy1 + 1))
        ink -= hollow
    else:
        throughV, throughH = bool(up and down), bool(left and right)

        def Reach(arm, across, meetsDouble, ownThrough, otherThrough, stop, cap):
            # Columns (or rows) an arm covers from its edge: a single line crossing a
            # double one runs straight over it, one that ends at a double line running
            # on stops at it, and one that ends where the double line ends caps it; any
            # other line runs through the width of the single line it meets.
            if arm == 1 and meetsDouble:
                if ownThrough and otherThrough:
                    return 0, 15
                return stop if otherThrough else cap
            return across

        for arm, isLeft in ((left, True), (right, False)):
            if arm:
                x0, x1 = Reach(arm, (0, 8) if isLeft else (7, 15), vertical == 2,
                               throughH, throughV, (0, 4) if isLeft else (11, 15),
                               (0, 10) if isLeft else (5, 15))
                for row in ((SingleRow,) if arm == 1 else DoubleRows):
                    Fill(x0, x1, row, row)
        for arm, isUp in ((up, True), (down, False)):
            if arm:
                y0, y1 = Reach(arm, (0, 7) if isUp else (7, 15), horizontal == 2,
                               throughV, throughH, (0, 5) if isUp else (9, 15),
                               (0, 8) if isUp else (6, 15))
                for x0, x1 in ((SingleColumns,) if arm == 1 else DoubleColumns):
                    Fill(x0, x1, y0, y1)
    rows = [0] * 16
    for x, y in ink:
        rows[y] |= 1 << (15 - x)
    return rows


def Widen(rows8):
    """A full-width tile of a repeating 8-wide pattern (the shades)."""
    return [r << 8 | r for r in rows8]


def DeriveSpecial(fonts, pc):
    korean = KsFont(fonts["korean"])
    out = {}
    for index, ch in SpecialFromKorean.items():
        meaning = Meaning(ch)
        if index in SpecialStandsFor:
            meaning += " (for %s)" % Meaning(SpecialStandsFor[index])
        out[index] = (meaning, korean.Cell(ch))
    for code in range(0xB0, 0xB3):
        out[48 + code - 0xB0] = (Meaning(Cp437[code]), Widen(pc[code]))
    for code, arms in BoxArms.items():
        out[48 + code - 0xB0] = (Meaning(Cp437[code]), BoxPiece(*arms))
    full, half = 0xFFFF, 0xFF00
    blocks = {0xDB: [full] * 16, 0xDC: [0] * 8 + [full] * 8, 0xDD: [half] * 16,
              0xDE: [half >> 8] * 16, 0xDF: [full] * 8 + [0] * 8}
    for code, rows in blocks.items():
        out[48 + code - 0xB0] = (Meaning(Cp437[code]), rows)
    return [(i, meaning, rows) for i, (meaning, rows) in sorted(out.items())]


# ---- main -----------------------------------------------------------------------

def LoadFonts(root):
    def P(folder, name):
        return os.path.join(root, folder, name)
    return {
        "vga": ReadPsf(P(ConsoleFonts, "FullGreek-VGA16.psf.gz")),
        "vgaLatin": ReadPsf(P(ConsoleFonts, "Uni2-VGA16.psf.gz")),
        "compact": ReadPcf(P(MiscFonts, "6x9.pcf.gz"), 8),
        "square": ReadPcf(P(MiscFonts, "ter-u16b_unicode.pcf.gz"), 8),
        "slanted": ReadPcf(P(MiscFonts, "ter-u16no_unicode.pcf.gz"), 8),
        "rounded": ReadPcf(P(MiscFonts, "7x14maru.pcf.gz"), 8),
        "korean": ReadPcf(P(KoreanFonts, "gulim16.pcf.gz"), 16),
    }


Sources = {
    "pc": ("8x16 PC face: code page 437, key = character code",
           ["From the VGA face of console-setup (FullGreek-VGA16, Uni2-VGA16 for a few letters)."],
           DerivePc),
    "compact": ("compact ASCII face in rows 1 to 9, key = character code",
                ["From the X misc-fixed 6x9 face (xfonts-base), one column in from the left."],
                DeriveCompact),
    "square": ("square face with tall capitals, key = character code",
               ["From Terminus Bold 16 (xfonts-terminus); capitals lifted to rows 1-11."],
               DeriveSquare),
    "rounded": ("rounded face, key = character code",
                ["From the 7x14 marumoji face (xfonts-marumoji), made bold."],
                DeriveRounded),
    "slanted": ("slanted face, key = character code",
                ["From Terminus Oblique 16 (xfonts-terminus-oblique)."],
                DeriveSlanted),
}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default="/", help="folder the Debian font paths are under")
    parser.add_argument("--out", default=glyph_sets.GlyphDir, help="glyph folder to write")
    args = parser.parse_args(argv)
    fonts = LoadFonts(args.root)
    os.makedirs(args.out, exist_ok=True)
    pcRows = {}
    for name, (title, notes, recipe) in Sources.items():
        drawn = DrawnKeys(args.out, name)
        glyphs = recipe(fonts)
        if name == "pc":
            pcRows = {key: rows for key, _, rows in glyphs}
        glyphs = [g for g in glyphs if g[0] not in drawn]
        WriteGlyphFile(os.path.join(args.out, name + ".txt"), 8, title, notes, glyphs)
    drawn = DrawnKeys(args.out, "special")
    glyphs = [g for g in DeriveSpecial(fonts, pcRows) if g[0] not in drawn]
    WriteGlyphFile(os.path.join(args.out, "special.txt"), 16,
                   "16x16 special glyphs for the Hangul screen, key = glyph index",
                   ["Signs, Greek and maths from Baekmuk Gulim 16 (xfonts-baekmuk); shades tiled",
                    "from the PC face; box pieces and blocks drawn by BoxPiece to span the cell."],
                   glyphs, keyFormat="%d")


if __name__ == "__main__":
    main()
