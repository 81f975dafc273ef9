"""The symbol, Latin and special glyph sets of ODAMI.FNT, and the PC text-mode font.

The glyphs are kept as text bitmaps in providers/fonts/glyphs/. A set is put
together from a derived file (written by derive_glyphs.py from Debian's free
fonts) and a drawn file (ours, edited by hand); every glyph must come from
exactly one of them, so a glyph redrawn by hand has to leave the derived file.

Text bitmap format: ';' starts a comment line; "[KEY] meaning" starts a glyph,
KEY a decimal or 0x number; the glyph's 16 rows follow, '#' ink and '.' paper,
8 or 16 characters a row as the file's "width" line says.

Glyph bytes: an 8x16 glyph is 16 bytes, one a row from the top; a 16x16 glyph
is 32 bytes, row k being byte 2k (left half) then 2k + 1; MSB leftmost.

Build use:  glyph_sets.py --cp437-out FILE.cpp
Sheets:     glyph_sets.py --sheets docs/fonts
"""
import argparse
import os
import re
import sys

from tools.fonts.font_layout import CellHeight, LatinGlyphs, LatinSetCount, SpecialGlyphs, SymbolGlyphs
from tools.pylib.png_writer import write_png_indexed

Here = os.path.dirname(os.path.abspath(__file__))
GlyphDir = os.path.normpath(os.path.join(Here, "..", "..", "providers", "fonts", "glyphs"))

# Sources of each Latin set, in the order the sets are stored (one a set of font_layout.py).
LatinFaces = ("pc", "square", "rounded", "slanted")
LatinFaceNames = ("ordinary PC face", "square face, tall capitals", "rounded face", "slanted face")

# Code page 437 as the PC draws it: picture glyphs for the control codes, the house at 0x7F.
Cp437Pictures = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
Cp437Characters = (Cp437Pictures + bytes(range(0x20, 0x7F)).decode("ascii") + "⌂"
                   + bytes(range(0x80, 0x100)).decode("cp437"))

_HeaderPattern = re.compile(r"^\[(0x[0-9A-Fa-f]+|\d+)\]\s*(.*)$")


class GlyphFileError(Exception):
    pass


def ReadGlyphFile(path):
    """-> (width, {key: (rows, meaning)}), rows as integers, MSB the leftmost pixel."""
    width = None
    glyphs = {}
    key = None
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip()
            where = "%s:%d" % (os.path.basename(path), number)
            if not line or line.startswith(";"):
                continue
            if line.startswith("width "):
                width = int(line.split()[1])
                if width not in (8, 16):
                    raise GlyphFileError("%s: width must be 8 or 16" % where)
                continue
            header = _HeaderPattern.match(line)
            if header:
                if key is not None and len(rows) != CellHeight:
                    raise GlyphFileError("%s: glyph %#x has %d rows" % (where, key, len(rows)))
                key = int(header.group(1), 0)
                if key in glyphs:
                    raise GlyphFileError("%s: glyph %#x given twice" % (where, key))
                rows = []
                glyphs[key] = (rows, header.group(2))
                continue
            if width is None or key is None:
                raise GlyphFileError("%s: row before the width line or a glyph header" % where)
            if len(line) != width or set(line) - set(".#"):
                raise GlyphFileError("%s: row must be %d of '.' and '#'" % (where, width))
            if len(rows) == CellHeight:
                raise GlyphFileError("%s: glyph %#x has more than %d rows" % (where, key, CellHeight))
            rows.append(int(line.replace(".", "0").replace("#", "1"), 2))
    if key is not None and len(rows) != CellHeight:
        raise GlyphFileError("%s: last glyph %#x has %d rows" % (path, key, len(rows)))
    if width is None:
        raise GlyphFileError("%s: no width line" % path)
    return width, glyphs


def LoadGlyphs(name, directory=None):
    """Glyphs of NAME.txt (derived) and NAME_drawn.txt (ours), either of which may be absent."""
    directory = directory or GlyphDir
    merged = {}
    width = None
    for path in (os.path.join(directory, name + ".txt"), os.path.join(directory, name + "_drawn.txt")):
        if not os.path.exists(path):
            continue
        fileWidth, glyphs = ReadGlyphFile(path)
        if width is not None and fileWidth != width:
            raise GlyphFileError("%s: width %d differs from its partner's %d" % (path, fileWidth, width))
        width = fileWidth
        for key, glyph in glyphs.items():
            if key in merged:
                raise GlyphFileError("%s: glyph %#x is also in the derived file; drop one "
                                     "(derive_glyphs.py leaves out what the drawn file has)" % (path, key))
            merged[key] = glyph
    if width is None:
        raise GlyphFileError("no glyph file for %r in %s" % (name, directory))
    return width, merged


def _Pack(width, glyphs, keys, name):
    out = bytearray()
    for key in keys:
        if key not in glyphs:
            raise GlyphFileError("%s: glyph %#x is missing" % (name, key))
        for row in glyphs[key][0]:
            out += row.to_bytes(width // 8, "big")
    return bytes(out)


def _Load(name, width, directory):
    fileWidth, glyphs = LoadGlyphs(name, directory)
    if fileWidth != width:
        raise GlyphFileError("%s: glyphs are %d wide, %d expected" % (name, fileWidth, width))
    return glyphs


def build_symbol_set(directory=None):
    """288 glyphs of 8x16: our signs, picture glyphs 0x00-0x1F, codes 0x80-0xFF, compact ASCII."""
    own = _Load("symbols", 8, directory)
    pc = _Load("pc", 8, directory)
    compact = _Load("compact", 8, directory)
    data = (_Pack(8, own, range(32), "symbols")
            + _Pack(8, pc, range(0x00, 0x20), "pc")
            + _Pack(8, pc, range(0x80, 0x100), "pc")
            + _Pack(8, compact, range(0x20, 0x80), "compact"))
    assert len(data) == SymbolGlyphs * 16
    return data


def build_latin_sets(directory=None):
    """The Latin sets of 8x16 glyphs (codes 0x20-0x7F), one after the other."""
    if len(LatinFaces) != LatinSetCount:
        raise GlyphFileError("font_layout.py stores %d Latin sets, LatinFaces names %d faces"
                             % (LatinSetCount, len(LatinFaces)))
    data = b"".join(_Pack(8, _Load(face, 8, directory), range(0x20, 0x80), face) for face in LatinFaces)
    assert len(data) == LatinSetCount * LatinGlyphs * 16
    return data


def build_special_set(directory=None):
    """128 glyphs of 16x16 for the Hangul screen."""
    special = _Load("special", 16, directory)
    CheckBoxJoins(special, _Load("pc", 8, directory))
    data = _Pack(16, special, range(SpecialGlyphs), "special")
    assert len(data) == SpecialGlyphs * 32
    return data


FirstBoxCode, LastBoxCode, FirstFullWidthBox = 0xB3, 0xDA, 48
# Ink across the top or bottom edge of a box piece: no line, a single line, a double line.
_EdgeLines8 = {0: "none", 0b00011000: "single", 0b00110110: "double"}
_EdgeLines16 = {0: "none", 0b0000000110000000: "single", 0b0000011001100000: "double"}


def CheckBoxJoins(special, pc):
    """Each full-width box piece must meet the cell edges where its half-width twin does,
    so that the two kinds join on a row and full-width pieces join above and below."""
    for code in range(FirstBoxCode, LastBoxCode + 1):
        full = special[FirstFullWidthBox + code - 0xB0][0]
        half = pc[code][0]
        sides = (
            ("left", [r >> 15 & 1 for r in full], [r >> 7 & 1 for r in half]),
            ("right", [r & 1 for r in full], [r & 1 for r in half]),
            ("top", _EdgeLines16.get(full[0], "broken"), _EdgeLines8.get(half[0], "broken")),
            ("bottom", _EdgeLines16.get(full[15], "broken"), _EdgeLines8.get(half[15], "broken")))
        for side, fullEdge, halfEdge in sides:
            if fullEdge != halfEdge or fullEdge == "broken":
                raise GlyphFileError("box piece %#x: the full-width glyph meets the %s edge "
                                     "unlike the 8x16 one" % (code, side))


def build_cp437_8x16(directory=None):
    """The 256 code page 437 glyphs of the text modes, cut from the symbol set and Latin set 0,
    so the text screen and the graphics screen show the same shapes."""
    symbols = build_symbol_set(directory)
    latin0 = build_latin_sets(directory)[:LatinGlyphs * 16]
    data = symbols[32 * 16:64 * 16] + latin0 + symbols[64 * 16:192 * 16]
    assert len(data) == 4096
    return data


def WriteCp437Source(path):
    """The text-mode font and the Unicode character each code shows as."""
    data = build_cp437_8x16()
    lines = [
        "// Generated by tools/fonts/glyph_sets.py from providers/fonts/glyphs/; do not edit.",
        '#include <cstdint>',
        '#include "providers/cp437_font.h"',
        "",
        "const uint8_t Cp437Font8x16[4096] = {",
    ]
    for code in range(256):
        row = data[code * 16:code * 16 + 16]
        lines.append("    " + ", ".join("0x%02X" % b for b in row) + ",  // 0x%02X" % code)
    lines.append("};")
    lines += ["", "const uint16_t Cp437Unicode[256] = {"]
    for code in range(0, 256, 8):
        lines.append("    " + ", ".join("0x%04X" % ord(ch) for ch in Cp437Characters[code:code + 8]) + ",")
    lines.append("};")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---- glyph sheets ---------------------------------------------------------------

Paper, Ink, Grid, Margin, Label = 0, 1, 2, 3, 4
SheetPalette = [(255, 255, 255), (0, 0, 0), (176, 184, 208), (236, 238, 244), (70, 80, 130)]


def _Glyphs(data, width):
    step = width // 8 * CellHeight
    return [[int.from_bytes(data[i + r * width // 8:i + (r + 1) * width // 8], "big")
             for r in range(CellHeight)] for i in range(0, len(data), step)]


class _Canvas:
    def __init__(self, width, height):
        self.width = width
        self.rows = [bytearray([Margin] * width) for _ in range(height)]

    def Fill(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            self.rows[yy][x:x + w] = bytes([colour]) * w

    def Glyph(self, x, y, rows, width, zoom, ink=Ink, paper=Paper):
        for r, bits in enumerate(rows):
            for c in range(width):
                on = bits >> (width - 1 - c) & 1
                self.Fill(x + c * zoom, y + r * zoom, zoom, zoom, ink if on else paper)


def _LabelGlyphs():
    # The compact face (rows 1 to 9 of the cell) labels the sheets.
    compact = _Glyphs(build_symbol_set()[192 * 16:], 8)
    return {chr(0x20 + i): g[1:10] for i, g in enumerate(compact)}


def _Text(canvas, x, y, text, labels, colour=Label):
    for i, ch in enumerate(text):
        rows = labels.get(ch, labels["?"])
        for r, bits in enumerate(rows):
            for c in range(8):
                if bits >> (7 - c) & 1:
                    canvas.rows[y + r][x + i * 7 + c - 1] = colour


def WriteSheet(path, title, glyphs, width, columns, zoom, first=0, sample=()):
    """A grid of GLYPHS at ZOOM with the index of each row's first glyph; each line of
    SAMPLE is drawn below the grid in the same glyphs (index = code - 0x20) at 2x."""
    labels = _LabelGlyphs()
    cellW, cellH = width * zoom + 1, CellHeight * zoom + 1
    left, top = 40, 34
    gridRows = (len(glyphs) + columns - 1) // columns
    lineH = CellHeight * 2
    sampleW = max((len(line) for line in sample), default=0) * 16
    W = max(left + columns * cellW + 9, sampleW + 24)
    H = top + gridRows * cellH + 1 + (len(sample) * lineH + 16 if sample else 0) + 8
    canvas = _Canvas(W, H)
    _Text(canvas, 8, 6, title, labels)
    canvas.Fill(left - 1, top - 1, columns * cellW + 1, gridRows * cellH + 1, Grid)
    for i, rows in enumerate(glyphs):
        col, row = i % columns, i // columns
        canvas.Glyph(left + col * cellW, top + row * cellH, rows, width, zoom)
        if col == 0:
            _Text(canvas, 6, top + row * cellH + (cellH - 9) // 2, "%3d" % (first + i), labels)
    for col in range(columns):
        _Text(canvas, left + col * cellW + (cellW - 14) // 2, top - 12, "%2d" % col, labels)
    if sample:
        y = top + gridRows * cellH + 10
        canvas.Fill(8, y - 2, sampleW + 4, len(sample) * lineH + 4, Paper)
        for n, line in enumerate(sample):
            for i, ch in enumerate(line):
                canvas.Glyph(10 + i * 16, y + n * lineH, glyphs[ord(ch) - 0x20], 8, 2)
    write_png_indexed(path, W, H, canvas.rows, SheetPalette)


SampleText = ("Setup 1.0: ATDT 555-0123, 9600 bps [OK] {x} <Esc>",
              "The quick brown fox jumps over the lazy dog. #$%&*@")


def WriteSheets(directory):
    os.makedirs(directory, exist_ok=True)
    symbols = _Glyphs(build_symbol_set(), 8)
    WriteSheet(os.path.join(directory, "glyphs-symbol.png"),
               "symbol set: 0-31 signs, 32-63 codes 0x00-0x1F, 64-191 codes 0x80-0xFF, 192-287 compact ASCII",
               symbols, 8, 32, 3)
    latin = _Glyphs(build_latin_sets(), 8)
    for n in range(LatinSetCount):
        WriteSheet(os.path.join(directory, "glyphs-latin%d.png" % n),
                   "Latin set %d, %s: glyph k is code 32 + k" % (n, LatinFaceNames[n]),
                   latin[n * LatinGlyphs:(n + 1) * LatinGlyphs], 8, 32, 3, sample=SampleText)
    WriteSheet(os.path.join(directory, "glyphs-special.png"),
               "special set: 0-31 pictures, 32-47 signs, 48-95 codes 0xB0-0xDF, 96-127 codes 0xE0-0xFF",
               _Glyphs(build_special_set(), 16), 16, 16, 3)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cp437-out", help="write the code page 437 8x16 table as C++")
    parser.add_argument("--sheets", help="write PNG glyph sheets into this folder")
    args = parser.parse_args(argv)
    if not args.cp437_out and not args.sheets:
        parser.error("nothing to do: give --cp437-out or --sheets")
    try:
        if args.cp437_out:
            WriteCp437Source(args.cp437_out)
        if args.sheets:
            WriteSheets(args.sheets)
    except GlyphFileError as error:
        sys.exit("glyph_sets.py: %s" % error)


if __name__ == "__main__":
    main()
