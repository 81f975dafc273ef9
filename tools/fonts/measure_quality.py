"""Measures how well each Hangul set tells syllables apart.

    python3 tools/fonts/measure_quality.py [--sheets docs/fonts] [--sets 0,1,2]

Every syllable is composed from the committed pieces with setup's group rules
(hangul_measures.py). For each set:

- identical pairs: pairs of the 11,172 syllables drawn as the same bitmap;
- one-letter distance: the fewest differing pixels between two of the 2,350
  KS X 1001 syllables that differ in one letter;
- doubled bars: syllables with two long strokes on adjacent rows.

For set 0, the bold face fitted to GNU Unifont (package unifont): the share of
the 2,350 (among the 2,350) and of the 11,172 (among all) whose nearest glyph
in plain Unifont, and in Unifont emboldened, is their own; and the mean score
against emboldened Unifont (1 - differing pixels / its ink).

With --sheets: hangul-worst-set0.png, the syllables that set 0 loses (composed,
the reference's own glyph, the reference's nearer glyph), and
hangul-closest-set<N>.png, the closest one-letter pairs of each set.
"""
import argparse
import os
import sys

Here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, Here)
import hangul_measures as measures  # noqa: E402
import hangul_sets  # noqa: E402
import reference_fonts  # noqa: E402
from hangul_canvas import Canvas, CellPaper, Ink, Label  # noqa: E402
from hangul_rules import CellToInt, IntToCell  # noqa: E402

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


def Recognition(cells, reference, ks):
    """(misses among the 2,350, misses among the 11,172)."""
    return (measures.Misrecognised(cells, reference, ks),
            measures.Misrecognised(cells, reference, list(measures.AllSyllables)))


def MeanScore(cells, reference):
    total = 0
    for cp, cell in cells.items():
        ref = CellToInt(reference[cp])
        total += 1 - (cell ^ ref).bit_count() / max(1, ref.bit_count())
    return total / len(cells)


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
    results = {}
    for layout in (int(s) for s in args.sets.split(",")):
        cells, d = Distinctness(layout, hangul_sets.ReadSet(layout), ks)
        results[layout] = (cells, d)
        print("| %d | %d | %d pixels (%d pairs) | %d |" % (layout, d["pairs"], d["distance"], len(d["closest"]), len(d["doubled"])))
        if args.sheets:
            os.makedirs(args.sheets, exist_ok=True)
            entries = [("%s %s" % (chr(a), chr(b)), [cells[a], cells[b]]) for a, b in d["closest"][:SheetCount]]
            Sheet("Hangul set %d: the %d closest of the one-letter pairs (%d pixels apart)"
                  % (layout, len(entries), d["distance"]), entries,
                  os.path.join(args.sheets, "hangul-closest-set%d.png" % layout))
    if 0 not in results:
        return
    if not os.path.exists(reference_fonts.UnifontHex):
        print("\nset 0 against Unifont: %s is missing (Debian package unifont)" % reference_fonts.UnifontHex)
        return
    cells = results[0][0]
    print()
    print("| set 0 against | recognised, 2,350 | recognised, 11,172 | mean score |")
    print("|---------------|-------------------|--------------------|------------|")
    misses = {}
    for source, name in (("unifont", "GNU Unifont"), ("unifont-bold", "Unifont emboldened")):
        reference = reference_fonts.ReferenceSyllables(source)
        misses[source] = Recognition(cells, reference, ks)
        score = "%.2f%%" % (100 * MeanScore(cells, reference)) if source == "unifont-bold" else "-"
        print("| %s | %.2f%% (%d lost) | %.2f%% (%d lost) | %s |" % (
            name, 100 - 100 * len(misses[source][0]) / len(ks), len(misses[source][0]),
            100 - 100 * len(misses[source][1]) / measures.SyllableCount, len(misses[source][1]), score))
    if args.sheets:
        reference = reference_fonts.ReferenceSyllables("unifont")
        entries = [("%s as %s" % (chr(cp), chr(rival)),
                    [cells[cp], CellToInt(reference[cp]), CellToInt(reference[rival])])
                   for cp, rival in misses["unifont"][0][:SheetCount]]
        if entries:
            Sheet("Hangul set 0: the %d of the 2,350 nearer another Unifont glyph: composed, its own, the nearer"
                  % len(misses["unifont"][0]), entries, os.path.join(args.sheets, "hangul-worst-set0.png"))


if __name__ == "__main__":
    main()
