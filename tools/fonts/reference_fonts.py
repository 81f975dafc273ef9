"""The reader of GNU Unifont, the Debian-packaged bitmap font set 0 is fitted to.

Only the derivation and measuring tools use this; the build never reads these
fonts. A glyph is returned as a list of 16 row integers, bit 15 the leftmost
pixel, so that a 16x16 cell ORs and compares as plain integers.
"""
UnifontHex = "/usr/share/unifont/unifont.hex"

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


def Embolden(rows):
    """The classic bitmap bold: every row ORed with itself shifted one pixel right."""
    return [(row | row >> 1) & 0xFFFF for row in rows]


def ReferenceSyllables(source):
    """source: 'unifont' or 'unifont-bold' (Embolden). Returns {code point: rows}."""
    if source in ("unifont", "unifont-bold"):
        glyphs = ReadUnifont()
        syllables = {cp: glyphs[cp] for cp in range(FirstSyllable, FirstSyllable + SyllableCount) if cp in glyphs}
        if source == "unifont-bold":
            syllables = {cp: Embolden(rows) for cp, rows in syllables.items()}
        return syllables
    raise ValueError("unknown reference font " + source)
