"""Measures how well each Hangul set tells syllables apart.

    python3 -m tools.fonts.measure_quality [--sheets docs/fonts] [--sets 0,1,2]

Every syllable is composed from the committed pieces with setup's group rules
(hangul_measures.py). For each set:

- identical pairs: pairs of the 11,172 syllables drawn as the same bitmap;
- one-letter distance: the fewest differing pixels between two of the 2,350
  KS X 1001 syllables that differ in one letter;
- doubled bars: syllables with two long strokes on adjacent rows.

With --sheets: hangul-closest-set<N>.png, the closest one-letter pairs of each
set. How well a set reads is the reading judge's (read_hangul.py, make fonts-read).
"""
import argparse
import os

from tools.fonts import hangul_measures as measures
from tools.fonts import hangul_sets
from tools.fonts.hangul_canvas import Canvas, CellPaper, Ink, Label
from tools.fonts.hangul_rules import IntToCell

PerRow = 6
Zoom = 3
SheetCount = 60


def Distinctness(layout, pieces, ks):
    cells = measures.ComposeAll(pieces, layout)
    groups = measures.IdenticalGroups(cells)
    distance, pairs = measures.SmallestDistance(cells, ks)
    return cells, {
        "pairs": measures.PairCount(groups),
        "distance": distance,
        "closest": pairs,
        "doubled": measures.DoubledBars(cells),
    }


def Sheet(title, entries, path):
    """entries: [(caption, [cells as integers])], drawn side by side in rows."""
    width = max(len(cells) for _, cells in entries)
    cell = 16 * Zoom
    entry = width * (cell + 4) + 24
    rows = (len(entries) + PerRow - 1) // PerRow
    canvas = Canvas(PerRow * entry + 12, 28 + rows * (cell + 24))
    canvas.Text(6, 4, title, 1, Ink)
    for i, (caption, cells) in enumerate(entries):
        x = 6 + (i % PerRow) * entry
        y = 28 + (i // PerRow) * (cell + 24)
        for n, value in enumerate(cells):
            canvas.Cell(x + n * (cell + 4), y, IntToCell(value), Zoom, Ink, paper=CellPaper)
        canvas.Text(x, y + cell + 2, caption, 1, Label)
    canvas.Save(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sheets", help="folder for the sheets")
    parser.add_argument("--sets", default="0,1,2")
    args = parser.parse_args(argv)
    ks = measures.KsSyllables()
    print("| set | identical pairs (11,172) | smallest one-letter distance (2,350) | doubled bars |")
    print("|-----|--------------------------|--------------------------------------|--------------|")
    for layout in (int(s) for s in args.sets.split(",")):
        cells, d = Distinctness(layout, hangul_sets.ReadSet(layout), ks)
        print("| %d | %d | %d pixels (%d pairs) | %d |" % (layout, d["pairs"], d["distance"], len(d["closest"]), len(d["doubled"])))
        if args.sheets:
            os.makedirs(args.sheets, exist_ok=True)
            entries = [("%s %s" % (chr(a), chr(b)), [cells[a], cells[b]]) for a, b in d["closest"][:SheetCount]]
            Sheet("Hangul set %d: the %d closest of the one-letter pairs (%d pixels apart)"
                  % (layout, len(entries), d["distance"]), entries,
                  os.path.join(args.sheets, "hangul-closest-set%d.png" % layout))


if __name__ == "__main__":
    main()
