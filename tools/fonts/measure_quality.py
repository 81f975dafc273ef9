"""Measures how closely each Hangul set composes its reference font's syllables.

    python3 tools/fonts/measure_quality.py [--sheets docs/fonts]

Every syllable the reference font draws is composed from the committed pieces
with the renderer's group choice rule. A syllable's score is
1 - (pixels that differ) / (the reference's ink pixels). Prints the mean score
and the share of syllables scoring 85% or more; with --sheets, also writes
hangul-worst-set<N>.png: the worst syllables, reference beside composition,
then the difference (red: extra ink, blue: missing ink).
"""
import argparse
import os
import sys

Here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, Here)
import hangul_rules as rules  # noqa: E402
import hangul_sets  # noqa: E402
import reference_fonts  # noqa: E402
from derive_hangul import SetPlan  # noqa: E402
from hangul_canvas import Canvas, CellPaper, Extra, Ink, Label, Missing  # noqa: E402

WorstCount = 60
PerRow = 5
Zoom = 3


def Scores(layout, pieces, reference):
    """[(score, code point, composed rows)] for every reference syllable."""
    out = []
    for cp in sorted(reference):
        ref = reference[cp]
        cell = rules.Compose(pieces, layout, *rules.SyllableJamo(cp))
        ink = sum(bin(r).count("1") for r in ref)
        wrong = sum(bin(a ^ b).count("1") for a, b in zip(ref, cell))
        out.append((1 - wrong / max(1, ink), cp, cell))
    return out


def Summary(scores):
    values = [s for s, _, _ in scores]
    return {
        "count": len(values),
        "mean": sum(values) / len(values),
        "at85": sum(v >= 0.85 for v in values) / len(values),
        "at95": sum(v >= 0.95 for v in values) / len(values),
        "exact": sum(v == 1 for v in values) / len(values),
    }


def WorstSheet(layout, scores, reference, source, path):
    worst = sorted(scores)[:WorstCount]
    cell = 16 * Zoom
    entry = 3 * cell + 2 * 4 + 20
    rows = (len(worst) + PerRow - 1) // PerRow
    canvas = Canvas(PerRow * entry + 12, 28 + rows * (cell + 24))
    canvas.Text(6, 4, "Hangul set %d, worst %d of %d syllables against %s: reference, composed, difference"
                % (layout, len(worst), len(scores), source), 1, Ink)
    for i, (score, cp, composed) in enumerate(worst):
        x = 6 + (i % PerRow) * entry
        y = 28 + (i // PerRow) * (cell + 24)
        ref = reference[cp]
        canvas.Cell(x, y, ref, Zoom, Ink, paper=CellPaper)
        canvas.Cell(x + cell + 4, y, composed, Zoom, Ink, paper=CellPaper)
        dx = x + 2 * (cell + 4)
        canvas.Cell(dx, y, [a & b for a, b in zip(ref, composed)], Zoom, Ink, paper=CellPaper)
        canvas.Cell(dx, y, [b & ~a for a, b in zip(ref, composed)], Zoom, Extra)
        canvas.Cell(dx, y, [a & ~b for a, b in zip(ref, composed)], Zoom, Missing)
        canvas.Text(x, y + cell + 2, "U+%04X %5.1f%%" % (cp, 100 * score), 1, Label)
    canvas.Save(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sheets", help="folder for the worst-syllable sheets")
    parser.add_argument("--sets", default="0,1,2")
    args = parser.parse_args(argv)
    print("| set | reference | syllables | mean score | >= 85% | >= 95% | exact |")
    print("|-----|-----------|-----------|------------|--------|--------|-------|")
    for layout in (int(s) for s in args.sets.split(",")):
        source = SetPlan[layout][0]
        reference = reference_fonts.ReferenceSyllables(source)
        scores = Scores(layout, hangul_sets.ReadSet(layout), reference)
        s = Summary(scores)
        print("| %d | %s | %d | %.2f%% | %.2f%% | %.2f%% | %.2f%% |" % (
            layout, source, s["count"], 100 * s["mean"], 100 * s["at85"], 100 * s["at95"], 100 * s["exact"]))
        if args.sheets:
            os.makedirs(args.sheets, exist_ok=True)
            WorstSheet(layout, scores, reference, source,
                       os.path.join(args.sheets, "hangul-worst-set%d.png" % layout))


if __name__ == "__main__":
    main()
