"""Readers for the Debian-packaged bitmap fonts the Hangul pieces are fitted to.

Only the derivation and measuring tools use this; the build never reads these
fonts. A glyph is returned as a list of 16 row integers, bit 15 the leftmost
pixel, so that a 16x16 cell ORs and compares as plain integers.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_fonts import ReadPcf  # noqa: E402

UnifontHex = "/usr/share/unifont/unifont.hex"
BaekmukDir = "/usr/share/fonts/X11/75dpi"

FirstSyllable = 0xAC00
SyllableCount = 11172


def ReadUnifont(path=UnifontHex):
    """All 16x16 (double-width) glyphs of a Unifont .hex file, by code point."""
    glyphs = {}
    with open(path) as f:
        for line in f:
            code, _, hexits = line.strip().partition(":")
            if len(hexits) != 64:
                continue
            glyphs[int(code, 16)] = [int(hexits[4 * r:4 * r + 4], 16) for r in range(16)]
    return glyphs


def ReadBaekmuk(face):
    """The KS X 1001 Hangul syllables of a 16-pixel Baekmuk face, by code point."""
    font = ReadPcf("{}/{}16.pcf.gz".format(BaekmukDir, face), 16)
    syllables = {}
    for code in font.glyphs:
        try:
            ch = bytes((code >> 8 | 0x80, code & 0xFF | 0x80)).decode("euc_kr")
        except UnicodeDecodeError:
            continue
        cp = ord(ch)
        if FirstSyllable <= cp < FirstSyllable + SyllableCount:
            # A few Headline syllables reach past the 16x16 cell: cut to it.
            syllables[cp] = font.Cell(code, clip=True)
    return syllables


def ReferenceSyllables(source):
    """source: 'unifont' or 'baekmuk-<face>'. Returns {code point: rows}."""
    if source == "unifont":
        glyphs = ReadUnifont()
        return {cp: glyphs[cp] for cp in range(FirstSyllable, FirstSyllable + SyllableCount) if cp in glyphs}
    if source.startswith("baekmuk-"):
        return ReadBaekmuk(source[len("baekmuk-"):])
    raise ValueError("unknown reference font " + source)
