"""Reads the Hangul piece sets (one a layout of font_layout.py) from their text bitmaps.

Each set file holds every piece of one layout in storage order: all initial
groups, then all vowel groups, then all final groups. A piece is a label line
"<kind> <group> <piece> <letter>" followed by 16 rows of 16 '#' (ink) or '.'.
Lines starting with ';' are comments. Build-time code: standard library only.
"""
import os
import re

from tools.fonts.font_layout import GroupCounts, Kinds, PiecesPerGroup

SetDir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "providers", "fonts", "hangul")
SetFiles = tuple("set%d.txt" % layout for layout in range(len(GroupCounts)))

_Label = re.compile(r"^(%s) (\d+) (\d+)(?: (\S+))?\s*$" % "|".join(Kinds))


class SetFormatError(Exception):
    pass


def PieceOrder(layout):
    """(kind, group, piece) of every piece of a layout, in storage order."""
    return [(k, g, n)
            for k in range(3)
            for g in range(GroupCounts[layout][k])
            for n in range(PiecesPerGroup[k])]


def ParsePieces(text, name="<pieces>", order=None):
    """[(key, rows)] of the pieces in a text, key = (kind, group, piece) and rows
    16 integers, bit 15 leftmost; with `order`, each label must be the next one."""
    lines = text.splitlines()
    pieces = []
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip() or line.startswith(";"):
            continue
        m = _Label.match(line)
        if not m:
            raise SetFormatError("{}:{}: expected a piece label, found {!r}".format(name, i, line))
        key = (Kinds.index(m.group(1)), int(m.group(2)), int(m.group(3)))
        at = len(pieces)
        if order is not None and (at >= len(order) or key != order[at]):
            want = "{} {} {}".format(Kinds[order[at][0]], *order[at][1:]) if at < len(order) else "end of file"
            raise SetFormatError("{}:{}: piece {!r} out of order, expected {}".format(name, i, line, want))
        rows = []
        for r in range(16):
            if i >= len(lines) or not re.fullmatch(r"[#.]{16}", lines[i]):
                raise SetFormatError("{}:{}: row {} of {} must be 16 of '#' or '.'".format(name, i + 1, r, line))
            rows.append(int(lines[i].replace("#", "1").replace(".", "0"), 2))
            i += 1
        pieces.append((key, rows))
    return pieces


def ParseSet(text, layout, name="<set>"):
    """{(kind, group, piece): list of 16 row integers, bit 15 leftmost}, checked
    to hold exactly the pieces of the layout in storage order."""
    order = PieceOrder(layout)
    pieces = ParsePieces(text, name, order)
    if len(pieces) != len(order):
        raise SetFormatError("{}: {} pieces, expected {}".format(name, len(pieces), len(order)))
    return dict(pieces)


def FormatPiece(key, rows, letter=""):
    kind, group, piece = key
    label = "{} {} {}".format(Kinds[kind], group, piece) + (" " + letter if letter else "")
    return [label] + ["".join("#" if row >> (15 - c) & 1 else "." for c in range(16)) for row in rows]


def PieceBytesOf(rows):
    out = bytearray()
    for row in rows:
        out += bytes((row >> 8, row & 0xFF))
    return bytes(out)


def ReadSet(layout, directory=SetDir):
    path = os.path.join(directory, SetFiles[layout])
    with open(path, encoding="utf-8") as f:
        return ParseSet(f.read(), layout, path)


def SetBytes(pieces, layout):
    return b"".join(PieceBytesOf(pieces[key]) for key in PieceOrder(layout))


def build_hangul_sets(directory=SetDir):
    """Every Hangul set, one after the other."""
    return b"".join(SetBytes(ReadSet(layout, directory), layout) for layout in range(len(GroupCounts)))
