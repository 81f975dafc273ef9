"""Draws Hangul sets 1 and 2, two out-of-square faces of our own.

Not run by the build. Each face is a sheet of hand-drawn letters
(tools/fonts/letters/set<N>.txt): every initial, vowel and final in one
shape only. This tool places those letters into the variant groups of the
set's layout, adds the further (old Hangul) pieces as derive_hangul.py does,
and writes providers/fonts/hangul/set<N>.txt, which the build reads.

    python3 -m tools.fonts.draw_hangul [--sets 1,2]

Out of square: the letters do not shrink to fill a square. A syllable without
a final ends under its vowel; a final hangs below, so the bottom line is ragged.
"""
import argparse
import os
import re

from tools.fonts import font_layout
from tools.fonts import hangul_rules as rules
from tools.fonts import hangul_sets
from tools.fonts.derive_hangul import AddOldHangul, WriteSet
from tools.fonts.hangul_rules import CellToInt

Here = os.path.dirname(os.path.abspath(__file__))

LetterDir = os.path.join(Here, "letters")

# Double and compound finals, each made of two narrow ("half") letters.
FinalHalves = {
    "ㄲ": "ㄱㄱ", "ㄳ": "ㄱㅅ", "ㄵ": "ㄴㅈ", "ㄶ": "ㄴㅎ", "ㄺ": "ㄹㄱ", "ㄻ": "ㄹㅁ",
    "ㄼ": "ㄹㅂ", "ㄽ": "ㄹㅅ", "ㄾ": "ㄹㅌ", "ㄿ": "ㄹㅍ", "ㅀ": "ㄹㅎ", "ㅄ": "ㅂㅅ",
    "ㅆ": "ㅅㅅ",
}

# Where each set puts its letters. An initial or final is placed by its left
# column ("left") or centred on a column ("centre"); its top row is fixed.
# Set 1 centres the initial over a horizontal vowel and the final under the
# syllable; set 2 keeps every letter at one place.
Plans = {
    1: {
        "initial": {g: (("centre", 7) if g in (1, 2, 5) else ("left", 1)) for g in range(7)},
        "initialTop": 0,
        "final": ("centre", 7),
        "finalTop": 10,
    },
    2: {
        "initial": {g: ("left", 1) for g in range(6)},
        "initialTop": 0,
        "final": ("left", 1),
        "finalTop": 10,
    },
}

_Header = re.compile(r"^\[(initial|vowel|final|half) (\S)\]\s*$")


class LetterError(Exception):
    pass


def ParseLetters(text, name="<letters>"):
    """{(form, letter): list of row strings} from a letter sheet."""
    letters = {}
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith(";"):
            continue
        m = _Header.match(line)
        if m:
            current = (m.group(1), m.group(2))
            if current in letters:
                raise LetterError("{}:{}: {} {} drawn twice".format(name, number, *current))
            letters[current] = []
        elif not line.strip():
            current = None
        elif current is None or not re.fullmatch(r"[#.]+", line):
            raise LetterError("{}:{}: expected a letter header or a row of '#' and '.'".format(name, number))
        else:
            rows = letters[current]
            if rows and len(line) != len(rows[0]):
                raise LetterError("{}:{}: row of {} {} is {} wide, not {}".format(
                    name, number, *current, len(line), len(rows[0])))
            rows.append(line)
    return letters


def Place(rows, left, top):
    """A drawing as the 16 rows of a cell, its top-left pixel at (left, top)."""
    cell = [0] * 16
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch == "#":
                if not (0 <= top + r < 16 and 0 <= left + c < 16):
                    raise LetterError("a letter reaches outside the cell")
                cell[top + r] |= 1 << (15 - left - c)
    return cell


def Joined(first, second):
    """Two narrow letters side by side, one pixel apart, bottoms aligned."""
    height = max(len(first), len(second))
    pad = lambda rows: ["." * len(rows[0])] * (height - len(rows)) + rows
    return [a + "." + b for a, b in zip(pad(first), pad(second))]


def Left(anchor, width):
    mode, column = anchor
    return column if mode == "left" else column - width // 2


def FinalDrawing(letters, letter):
    if ("final", letter) in letters:
        return letters[("final", letter)]
    if letter in FinalHalves:
        a, b = FinalHalves[letter]
        return Joined(letters[("half", a)], letters[("half", b)])
    raise LetterError("no drawing of final " + letter)


def DrawSet(layout, letters):
    """{(kind, group, piece): cell as an integer} for every piece of the layout."""
    plan = Plans[layout]
    counts = font_layout.GroupCounts[layout]
    pieces = {}
    for n in range(rules.ModernCounts[0]):
        rows = letters[("initial", rules.InitialNames[n])]
        for g in range(counts[0]):
            pieces[(0, g, n)] = CellToInt(Place(rows, Left(plan["initial"][g], len(rows[0])), plan["initialTop"]))
    for n in range(rules.ModernCounts[1]):
        cell = CellToInt(Place(letters[("vowel", rules.VowelNames[n])], 0, 0))
        for g in range(counts[1]):
            pieces[(1, g, n)] = cell
    for n in range(rules.ModernCounts[2]):
        rows = FinalDrawing(letters, rules.FinalNames[n])
        cell = CellToInt(Place(rows, Left(plan["final"], len(rows[0])), plan["finalTop"]))
        for g in range(counts[2]):
            pieces[(2, g, n)] = cell
    AddOldHangul(pieces, layout)
    return pieces


def ReadLetters(layout, directory=LetterDir):
    path = os.path.join(directory, "set%d.txt" % layout)
    with open(path, encoding="utf-8") as f:
        return ParseLetters(f.read(), path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sets", default="1,2")
    parser.add_argument("--out-dir", default=hangul_sets.SetDir)
    args = parser.parse_args(argv)
    for layout in (int(s) for s in args.sets.split(",")):
        pieces = DrawSet(layout, ReadLetters(layout))
        path = os.path.join(args.out_dir, hangul_sets.SetFiles[layout])
        WriteSet(path, layout, pieces, [
            "Drawn by hand: the letters of tools/fonts/letters/set%d.txt, placed" % layout,
            "into the groups by tools/fonts/draw_hangul.py; pieces 19-22 (initial), 21-22",
            "(vowel) and 27-30 (final) are old Hangul letters built from modern ones.",
        ])
        print("wrote " + os.path.relpath(path))


if __name__ == "__main__":
    main()
