"""How the text renderer turns a Johab code into pieces and variant groups.

The renderer's tables in Python, so that the fitting, measuring and sheet tools
compose syllables exactly as setup does on screen. The host tests hold them to
the renderer over every two-byte code and layout: the build writes what these
rules pick for each,

    python3 -m tools.fonts.hangul_rules --pieces-out FILE

and the renderer must draw each code from those pieces.
"""
import argparse
import sys

from tools.fonts import font_layout

# Johab 5-bit field -> piece number + 1 (0: no piece).
InitialTable = [20, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                15, 16, 17, 18, 19, 21, 22, 23, 0, 0, 0, 0, 0, 0, 0, 0]
MedialTable = [0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11,
               0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 22, 23]
FinalTable = [28, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
              15, 16, 29, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31, 30]

# One row a layout: columns 0-3 final group, 4-7 vowel group, 8-17 initial group.
VariantTable = [
    [0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0],
    [0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 2, 3, 3, 4, 5, 5, 6, 6, 0, 0],
    [0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 0, 0],
]
InitialClass = [8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 11, 11, 11, 9, 10, 12, 12, 12, 10, 9, 11, 8, 9, 11]
FinalClass = [0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1, 3, 1]

InitialNames = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ" + "ㅿㆁㆆㅸ"
VowelNames = "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ" + "ㆍㆎ"
FinalNames = "ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ" + "ㅿㆁㆆㅸ"
PieceNames = (InitialNames, VowelNames, FinalNames)
# The first piece number of the further (old Hangul) pieces of each kind.
ModernCounts = (19, 21, 27)

FirstSyllable = 0xAC00
SyllableCount = 11172

# Unicode jamo order -> Johab field values.
_MedialFields = [f for f in range(32) if MedialTable[f] and MedialTable[f] <= 21]
_FinalFields = sorted((f for f in range(32) if 1 <= FinalTable[f] <= 27), key=lambda f: FinalTable[f])


def Groups(layout, I, M, F):
    """(initial group, vowel group, final group) for piece values I, M, F (1-based, 0 absent)."""
    row = VariantTable[layout]
    if M == 0 and F == 0:
        gI = 0
    else:
        gI = row[InitialClass[M] + (5 if F else 0)]
    gM = row[(4 if I in (1, 16) else 5) + (2 if F else 0)]
    gF = row[FinalClass[M]]
    return gI, gM, gF


def DecodeJohab(b1, b2):
    """Piece values (I, M, F) of a two-byte code, as the renderer decodes them."""
    b1 &= 0x7F
    code = b1 * 256 + b2
    return InitialTable[b1 >> 2], MedialTable[(code >> 5) & 0x1F], FinalTable[b2 & 0x1F]


def SyllableJamo(cp):
    """Piece values (I, M, F) of a precomposed modern syllable."""
    s = cp - FirstSyllable
    return s // 588 + 1, s % 588 // 28 + 1, s % 28


def SyllableJohab(cp):
    """The two-byte Johab code of a precomposed modern syllable."""
    I, M, F = SyllableJamo(cp)
    i = I + 1
    m = _MedialFields[M - 1]
    f = _FinalFields[F - 1] if F else 1
    code = 0x8000 | i << 10 | m << 5 | f
    return code >> 8, code & 0xFF


def Uses(layout, I, M, F):
    """The pieces a cell draws: (kind, group, piece index) for each present value."""
    groups = Groups(layout, I, M, F)
    return [(k, groups[k], v - 1) for k, v in enumerate((I, M, F)) if v]


def Compose(pieces, layout, I, M, F):
    """The cell the renderer draws: the OR of the present pieces, as 16 row integers.
    pieces: {(kind, group, piece): rows}."""
    cell = [0] * 16
    for key in Uses(layout, I, M, F):
        for r, row in enumerate(pieces[key]):
            cell[r] |= row
    return cell


def CellToInt(rows):
    """A 16x16 cell as one 256-bit integer, top-left pixel the most significant bit."""
    value = 0
    for row in rows:
        value = value << 16 | row
    return value


def IntToCell(value):
    return [value >> 16 * (15 - r) & 0xFFFF for r in range(16)]


NoPiece = 0xFF


def PiecesOfEveryCode():
    """For each layout, then each code 0x8000-0xFFFF: the group and piece of its
    initial, vowel and final, NoPiece twice for an absent one (6 bytes a code)."""
    out = bytearray()
    for layout in range(font_layout.HangulSetCount):
        for code in range(0x8000, 0x10000):
            uses = {kind: (group, piece) for kind, group, piece in Uses(layout, *DecodeJohab(code >> 8, code & 0xFF))}
            for kind in range(3):
                out += bytes(uses.get(kind, (NoPiece, NoPiece)))
    return bytes(out)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the pieces these rules compose every two-byte code from.")
    parser.add_argument("--pieces-out", required=True, help="the file to write")
    args = parser.parse_args(argv)
    if len(VariantTable) != font_layout.HangulSetCount:
        sys.exit("hangul_rules.py: VariantTable has %d rows for the %d Hangul sets of font_layout.py"
                 % (len(VariantTable), font_layout.HangulSetCount))
    with open(args.pieces_out, "wb") as f:
        f.write(PiecesOfEveryCode())


if __name__ == "__main__":
    main()
