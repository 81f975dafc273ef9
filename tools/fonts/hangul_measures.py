"""How well a Hangul piece set tells syllables apart.

Every figure is taken on cells composed exactly as setup composes them
(hangul_rules.Compose), each cell as one 256-bit integer:

- identical groups: syllables that come out as the same bitmap;
- one-letter distance: the fewest differing pixels between two syllables that
  differ in one letter only (initial, vowel, or final, an absent final
  counting as a letter), over the 2,350 KS X 1001 syllables;
- recognition: whether the nearest glyph of a reference font to a composed
  cell is the reference's own glyph for that syllable (a tie counts as a
  miss), with the candidates taken from the same syllable list.

Build-time code: standard library only.
"""

from tools.fonts import hangul_rules as rules
from tools.fonts.hangul_rules import CellToInt, IntToCell

SyllableCount = rules.SyllableCount
AllSyllables = range(rules.FirstSyllable, rules.FirstSyllable + SyllableCount)


def KsSyllables():
    """The 2,350 syllables of KS X 1001, in code order."""
    return [ord(bytes((b1, b2)).decode("euc_kr")) for b1 in range(0xB0, 0xC9) for b2 in range(0xA1, 0xFF)]


def ComposeAll(pieces, layout, codes=AllSyllables):
    """{code point: composed cell as an integer}."""
    return {cp: CellToInt(rules.Compose(pieces, layout, *rules.SyllableJamo(cp))) for cp in codes}


def IdenticalGroups(cells):
    """Lists of two or more code points whose cells are the same bitmap."""
    byCell = {}
    for cp, cell in cells.items():
        byCell.setdefault(cell, []).append(cp)
    return sorted(group for group in byCell.values() if len(group) > 1)


def PairCount(groups):
    return sum(len(g) * (len(g) - 1) // 2 for g in groups)


def OneLetterPairs(codes):
    """Every pair (a, b), a < b, of the given syllables that differ in exactly one letter."""
    jamo = {cp: rules.SyllableJamo(cp) for cp in codes}
    for kind in range(3):
        rest = {}
        for cp, letters in jamo.items():
            rest.setdefault(letters[:kind] + letters[kind + 1:], []).append(cp)
        for group in rest.values():
            group.sort()
            for i, a in enumerate(group):
                for b in group[i + 1:]:
                    yield a, b


def SmallestDistance(cells, codes):
    """(distance, [pairs at that distance]) over the one-letter pairs of codes."""
    best, pairs = None, []
    for a, b in OneLetterPairs(codes):
        d = (cells[a] ^ cells[b]).bit_count()
        if best is None or d < best:
            best, pairs = d, [(a, b)]
        elif d == best:
            pairs.append((a, b))
    return best, pairs


def Misrecognised(cells, reference, codes):
    """[(code point, nearest other code point)] for every composed cell that is at
    least as close to another syllable's reference glyph as to its own."""
    refs = {cp: CellToInt(reference[cp]) for cp in codes}
    # |ink(a) - ink(b)| bounds the distance from below, so only the glyphs whose
    # ink lies within the own distance can come as close.
    byInk = {}
    for cp, value in refs.items():
        byInk.setdefault(value.bit_count(), []).append(cp)
    out = []
    for cp in codes:
        cell = cells[cp]
        own = (cell ^ refs[cp]).bit_count()
        ink = cell.bit_count()
        nearest = None
        for n in range(ink - own, ink + own + 1):
            for other in byInk.get(n, ()):
                d = (cell ^ refs[other]).bit_count()
                if other != cp and d <= own and (nearest is None or d < nearest[0]):
                    nearest = (d, other)
        if nearest:
            out.append((cp, nearest[1]))
    return out


def Runs(row):
    """(first column, last column) of each run of ink in a 16-pixel row."""
    runs, c = [], 0
    while c < 16:
        if row >> (15 - c) & 1:
            start = c
            while c < 16 and row >> (15 - c) & 1:
                c += 1
            runs.append((start, c - 1))
        else:
            c += 1
    return runs


def DoubledBars(cells, length=8, overlap=6):
    """Syllables whose cell has two long horizontal strokes on adjacent rows,
    one over the other: a bar drawn twice."""
    out = []
    for cp, cell in cells.items():
        rows = IntToCell(cell)
        bars = [[run for run in Runs(row) if run[1] - run[0] + 1 >= length] for row in rows]
        if any(min(a[1], b[1]) - max(a[0], b[0]) + 1 >= overlap
               for r in range(15) for a in bars[r] for b in bars[r + 1]):
            out.append(cp)
    return out
