"""Turns a set of regular-weight Hangul pieces into a bold set that still reads.

Not run by the build; derive_hangul.py calls it for set 0. The classic bitmap
bold (every row ORed with itself shifted one pixel right) closes every one-pixel
gap, so that two stems of ㅐ run into one, and its extra pixel often lands
exactly where a neighbouring syllable has ink (bold ㅣ covers the branch of
ㅏ). Here every stroke of a piece still grows by one pixel, but towards the side
chosen for that piece, and towards the other side where the chosen one would
close a gap inside the piece. The side of each piece is then chosen, by a
greedy search over all composed syllables, so that:

- the regular reference glyph of each syllable stays its nearest reference
  glyph (hangul_measures.Misrecognised);
- no gap of one or two pixels of the regular glyph is closed;
- the side is the classic right where nothing else decides.

Pieces drawn by hand (the `drawn` argument) replace the fitted ones and are
never changed.

Column 0 is the space between syllables on a line (ClearLeftColumn): a bold
letter that grew into it moves a column right where that brings it next to no
other letter, and a vowel's bar gives up its pixel there.
"""
from tools.fonts import hangul_measures as measures
from tools.fonts import hangul_rules as rules
from tools.fonts.hangul_rules import CellToInt, IntToCell

Full = (1 << 256) - 1
_LeftColumn = sum(1 << (255 - 16 * r) for r in range(16))
_RightColumn = _LeftColumn >> 15


def Right(value):
    """Every pixel moved one column right (within its row)."""
    return (value >> 1) & ~_LeftColumn


def Left(value):
    return (value << 1) & Full & ~_RightColumn


def BoldRow(row, towardsRight):
    """One 16-pixel row (bit 15 leftmost) with each run grown by a pixel: on the
    preferred side if that keeps a blank pixel before the next run, else on the
    other side if that does, else not at all."""
    def Free(col, beyond):
        return 0 <= col < 16 and not (0 <= beyond < 16 and row >> (15 - beyond) & 1)

    out = row
    for start, end in measures.Runs(row):
        sides = ((end + 1, end + 2), (start - 1, start - 2))
        for col, beyond in (sides if towardsRight else sides[::-1]):
            if Free(col, beyond):
                out |= 1 << (15 - col)
                break
    return out


def BoldPiece(rows, towardsRight=True):
    return [BoldRow(row, towardsRight) for row in rows]


NarrowInitialGroup = 5
PastColumn8 = sum(((1 << 7) - 1) << (16 * r) for r in range(16))

# Penalty weights: a lost syllable costs more than any amount of shape.
MissKs = 4000
MissAll = 600
ClosedGap = 60
ThinPixel = 12
LeftBold = 1
# A pixel of a piece's bold form left out (a rounded corner of ㅁ reads as ㅇ).
LeftOut = 3


class Syllable:
    """One syllable's fixed facts: its regular reference glyph, the gaps to keep
    and the reference glyphs that could come nearer than its own."""

    __slots__ = ("plain", "leftHalo", "gap1", "gap2", "rivals", "ks", "keys")

    def __init__(self, plain, keys, ks):
        self.plain = plain
        self.leftHalo = Left(plain) & ~plain & ~Right(plain)
        # gap1: a blank pixel with ink on both sides; gap2: the left pixel of a
        # two-pixel gap.
        blank = ~plain & Full
        self.gap1 = blank & Right(plain) & Left(plain)
        self.gap2 = blank & Left(blank) & Right(plain) & Left(Left(plain))
        self.keys = keys
        self.ks = ks
        self.rivals = ()


def _Around(value):
    """A cell's ink with its eight neighbours."""
    wide = value | Left(value) | Right(value)
    return wide | (wide << 16) & Full | wide >> 16


def ClearLeftColumn(pieces, layout, fixed=()):
    """{key: rows} with column 0 left blank where the letters allow: an initial
    or final with ink there moves one column right unless that brings it next
    to another letter of a syllable it is used in; a vowel's bars lose their
    pixel there. Pieces in `fixed` are kept as they are."""
    cells = {k: CellToInt(v) for k, v in pieces.items()}
    beside = {}  # key -> the ink of the other letters, one value a syllable
    for cp in measures.AllSyllables:
        keys = rules.Uses(layout, *rules.SyllableJamo(cp))
        for key in keys:
            rest = 0
            for other in keys:
                if other != key:
                    rest |= cells[other]
            beside.setdefault(key, []).append(rest)
    out = dict(pieces)
    for key, value in cells.items():
        if key in fixed or not value & _LeftColumn:
            continue
        if key[0] == 1:
            out[key] = [row & 0x7FFF if any(start == 0 and end >= 2 for start, end in measures.Runs(row)) else row
                        for row in pieces[key]]
        elif not value & _RightColumn:
            moved = Right(value)
            if not any(_Around(moved) & rest and not _Around(value) & rest for rest in beside.get(key, ())):
                out[key] = IntToCell(moved)
    return out


class BoldSearch:
    def __init__(self, plainPieces, layout, reference, drawn=None, log=print):
        self.layout = layout
        self.log = log
        self.codes = list(measures.AllSyllables)
        ks = set(measures.KsSyllables())
        self.ref = {cp: CellToInt(reference[cp]) for cp in self.codes}
        self.drawn = {k: CellToInt(v) for k, v in (drawn or {}).items()}
        # Both bold forms of every fitted piece; initials start bold towards the
        # left, so that the gap before a vowel on their right keeps its width.
        self.forms = {k: (CellToInt(BoldPiece(v, False)), CellToInt(BoldPiece(v, True)))
                      for k, v in plainPieces.items() if k not in self.drawn}
        # Initials before a vertical vowel and a final stop at column 8: ㅔ ㅖ
        # have their branch at column 9 there.
        for k, (left, right) in self.forms.items():
            if k[0] == 0 and k[1] == NarrowInitialGroup:
                self.forms[k] = (left & ~PastColumn8 | CellToInt(plainPieces[k]), right & ~PastColumn8 | CellToInt(plainPieces[k]))
        self.side = {k: k[0] != 0 for k in self.forms}
        # The pixels a bold stroke may take: beside the regular ink, but never
        # between two of its strokes one pixel apart.
        self.halo = {}
        for k, v in plainPieces.items():
            if k in self.drawn:
                continue
            v = CellToInt(v)
            self.halo[k] = (Left(v) | Right(v)) & ~v & ~(Left(v) & Right(v))
            if k[0] == 0 and k[1] == NarrowInitialGroup:
                self.halo[k] &= ~PastColumn8
        self.pieces = {}
        self.syllables = {}
        self.usedBy = {}
        for cp in self.codes:
            keys = rules.Uses(layout, *rules.SyllableJamo(cp))
            self.syllables[cp] = Syllable(self.ref[cp], keys, cp in ks)
            for key in keys:
                self.usedBy.setdefault(key, []).append(cp)
        self.byInk = {}
        for cp, value in self.ref.items():
            self.byInk.setdefault(value.bit_count(), []).append(cp)
        self.ks = ks

    def Piece(self, key, trial=None):
        """A piece as it stands, or as `trial` = (key, value) would make it."""
        if trial and key == trial[0]:
            return trial[1]
        if key in self.drawn:
            return self.drawn[key]
        return self.pieces.get(key, self.forms[key][self.side[key]])

    def Composed(self, cp, trial=None):
        value = 0
        for key in self.syllables[cp].keys:
            value |= self.Piece(key, trial)
        return value

    def FindRivals(self, window=6):
        """The rivals of each syllable: the syllables that differ from it in one
        letter, and any other whose glyph lies within `window` pixels of the
        distance to its own."""
        neighbours = {}
        for a, b in measures.OneLetterPairs(self.codes):
            neighbours.setdefault(a, set()).add(b)
            neighbours.setdefault(b, set()).add(a)
        for cp in self.codes:
            cell = self.Composed(cp)
            reach = (cell ^ self.ref[cp]).bit_count() + window
            ink = cell.bit_count()
            rivals = set(neighbours[cp])
            for n in range(ink - reach, ink + reach + 1):
                for other in self.byInk.get(n, ()):
                    if other != cp and (cell ^ self.ref[other]).bit_count() <= reach:
                        rivals.add(other)
            self.syllables[cp].rivals = tuple((self.ref[o], o in self.ks) for o in sorted(rivals))

    def Cost(self, cp, cell):
        s = self.syllables[cp]
        own = (cell ^ s.plain).bit_count()
        missKs = missAll = False
        for value, inKs in s.rivals:
            if (cell ^ value).bit_count() <= own:
                missAll = True
                if inKs and s.ks:
                    missKs = True
                    break
        closed = (s.gap1 & cell).bit_count() + (s.gap2 & cell & Left(cell)).bit_count()
        thin = (cell & ~(Left(cell) | Right(cell))).bit_count()
        return (MissKs * missKs + MissAll * missAll + ClosedGap * closed + ThinPixel * thin
                + LeftBold * (cell & s.leftHalo).bit_count())

    def Total(self):
        return sum(self.Cost(cp, self.Composed(cp)) for cp in self.codes)

    def Delta(self, key, value):
        return sum(self.Cost(cp, self.Composed(cp, (key, value))) - self.Cost(cp, self.Composed(cp))
                   for cp in self.usedBy.get(key, ()))

    def SideSweep(self):
        """Flips the side of each piece whose flip lowers the total cost."""
        flips = 0
        for key in sorted(self.forms):
            if self.Delta(key, self.forms[key][not self.side[key]]) < 0:
                self.side[key] = not self.side[key]
                flips += 1
        return flips

    def HaloSweep(self):
        """Turns single pixels beside the strokes on or off where that lowers
        the total cost: a notch that keeps a neighbour's branch uncovered, or a
        pixel that keeps a stroke bold."""
        changes = 0
        for key in sorted(self.forms):
            value = self.Piece(key)
            form = self.forms[key][self.side[key]]
            uses = len(self.usedBy.get(key, ()))
            halo = self.halo[key]
            while halo:
                pixel = halo & -halo
                halo ^= pixel
                leftOut = LeftOut * uses * (1 if value & pixel & form else -1 if pixel & form else 0)
                if self.Delta(key, value ^ pixel) + leftOut < 0:
                    value ^= pixel
                    self.pieces[key] = value
                    changes += 1
        return changes

    def Run(self, sweeps=8):
        """The bold pieces, as {key: 16 row integers}."""
        for stage, sweep in (("sides", self.SideSweep), ("pixels", self.HaloSweep)):
            for n in range(sweeps):
                self.FindRivals()
                changes = sweep()
                self.log("  bold %s, sweep %d: %d changed, cost %d" % (stage, n + 1, changes, self.Total()))
                if not changes:
                    break
        return {k: IntToCell(self.Piece(k)) for k in list(self.forms) + list(self.drawn)}
