"""Checks of the Hangul piece data and of the tools' copy of the renderer rules (the
host tests hold the rules to the renderer for every two-byte code).

    python3 -m unittest tools.fonts.test_hangul
"""
import os
import unittest

from tools.fonts import bold_hangul
from tools.fonts import draw_hangul
from tools.fonts import font_layout
from tools.fonts import hangul_measures as measures
from tools.fonts import hangul_rules as rules
from tools.fonts import hangul_sets
from tools.fonts import read_hangul
from tools.fonts.hangul_rules import CellToInt


class JohabRules(unittest.TestCase):
    def test_known_codes(self):
        self.assertEqual(rules.SyllableJohab(ord("가")), (0x88, 0x61))
        self.assertEqual(rules.SyllableJohab(ord("각")), (0x88, 0x62))

    def test_every_syllable_decodes_to_its_jamo(self):
        for cp in range(rules.FirstSyllable, rules.FirstSyllable + rules.SyllableCount):
            self.assertEqual(rules.DecodeJohab(*rules.SyllableJohab(cp)), rules.SyllableJamo(cp), hex(cp))

    def test_groups_of_worked_examples(self):
        cases = [  # syllable, initial group, vowel group, final group (layout 0)
            ("각", 5, 2, 0),
            ("과", 3, 0, None),
            ("놔", 3, 1, None),
            ("가", 0, 0, None),
        ]
        for text, gI, gM, gF in cases:
            I, M, F = rules.SyllableJamo(ord(text))
            groups = rules.Groups(0, I, M, F)
            self.assertEqual(groups[:2], (gI, gM), text)
            if gF is not None:
                self.assertEqual(groups[2], gF, text)

    def test_any_code_stays_inside_the_layout(self):
        for layout, counts in enumerate(font_layout.GroupCounts):
            for i in range(32):
                for m in range(32):
                    for f in range(32):
                        I, M, F = rules.InitialTable[i], rules.MedialTable[m], rules.FinalTable[f]
                        for kind, (value, group) in enumerate(zip((I, M, F), rules.Groups(layout, I, M, F))):
                            if value:
                                self.assertLess(group, counts[kind])
                                self.assertLessEqual(value, font_layout.PiecesPerGroup[kind])


class SetFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sets = [hangul_sets.ReadSet(layout) for layout in range(font_layout.HangulSetCount)]

    def test_no_modern_or_old_piece_is_blank(self):
        for layout, pieces in enumerate(self.sets):
            for key, rows in pieces.items():
                self.assertTrue(any(rows), "set %d %s" % (layout, key))

    def test_old_letters_differ_from_the_letters_they_are_built_from(self):
        sources = {(0, 19): 9, (0, 20): 11, (0, 21): 18, (1, 21): 18, (1, 22): 19,
                   (2, 27): 18, (2, 28): 20, (2, 29): 26}
        def HasTopStroke(rows):
            spans = [bin(r).count("1") for r in rows]
            return any(rows[:spans.index(max(spans))])
        for layout, pieces in enumerate(self.sets):
            for (kind, group, n), rows in pieces.items():
                if (kind, n) not in sources:
                    continue
                source = pieces[(kind, group, sources[(kind, n)])]
                if (kind, n) in ((0, 21), (2, 29)) and not HasTopStroke(source):
                    continue  # a ㅎ whose fit lost its top stroke already reads as ㆆ
                self.assertNotEqual(rows, source, (layout, kind, group, n))


class EverySyllableDistinct(unittest.TestCase):
    """What a reader needs of every set: no two syllables alike, two pixels at
    least between syllables one letter apart, no bar drawn twice."""

    def test_sets(self):
        ks = measures.KsSyllables()
        for layout in range(font_layout.HangulSetCount):
            cells = measures.ComposeAll(hangul_sets.ReadSet(layout), layout)
            self.assertEqual(measures.IdenticalGroups(cells), [], "set %d" % layout)
            distance, pairs = measures.SmallestDistance(cells, ks)
            self.assertGreaterEqual(distance, 2, "set %d: %s" % (layout, [chr(a) + chr(b) for a, b in pairs[:5]]))
            self.assertEqual(measures.DoubledBars(cells), [], "set %d" % layout)


def Cell(*rows):
    """A cell from rows of '#' and '.', padded to 16 x 16."""
    return CellToInt([int(r.ljust(16, ".").replace("#", "1").replace(".", "0"), 2) for r in rows] + [0] * (16 - len(rows)))


class Measures(unittest.TestCase):
    def test_one_letter_pairs(self):
        codes = [ord(c) for c in "가각간고"]
        pairs = {chr(a) + chr(b) for a, b in measures.OneLetterPairs(codes)}
        self.assertEqual(pairs, {"가각", "가간", "각간", "가고"})

    def test_a_tie_with_another_glyph_is_a_miss(self):
        own, other = ord("가"), ord("기")
        reference = {own: [int("1100", 2) << 12] + [0] * 15, other: [int("0110", 2) << 12] + [0] * 15}
        cases = [  # composed first row, lost
            ("11..", False),
            (".11.", True),   # exactly the other glyph
            ("111.", True),   # one pixel off each: a tie
        ]
        for row, lost in cases:
            cells = {own: Cell(row), other: Cell(".11.")}
            missed = [cp for cp, _ in measures.Misrecognised(cells, reference, [own, other])]
            self.assertEqual(own in missed, lost, row)

    def test_doubled_bar(self):
        cases = [  # rows, doubled
            (("#########", "#########"), True),
            (("#########", "", "#########"), False),
            (("#########", "....####"), False),
        ]
        for rows, doubled in cases:
            self.assertEqual(measures.DoubledBars({1: Cell(*rows)}) == [1], doubled, rows)


class Bold(unittest.TestCase):
    def test_rows(self):
        cases = [  # regular row, towards the right, bold row
            ("..#.....", True, "..##...."),
            ("..#.....", False, ".##....."),
            ("..#.#...", True, ".##.##.."),     # the gap between two stems stays
            ("..#.#...", False, ".##.##.."),
            ("#.#.....", True, "#.##...."),     # no room on the left of the first stem
            ("...##.##", True, "..###.###"),    # a wide gap is narrowed, not closed
            ("###", True, "####"),
        ]
        for row, right, bold in cases:
            value = int(row.ljust(16, ".").replace("#", "1").replace(".", "0"), 2)
            got = format(bold_hangul.BoldRow(value, right), "016b").replace("1", "#").replace("0", ".")
            self.assertEqual(got, bold.ljust(16, "."), (row, right))

    def test_left_column_kept_for_the_space_between_syllables(self):
        mieum, a, e, wa = (0, 0, 6), (1, 1, 0), (1, 1, 5), (1, 1, 9)
        cases = [  # ㅁ, ㅔ beside it, ㅁ after, ㅘ's bar, the bar after
            ("#####", "..........##", ".#####", "########.##", ".#######.##"),
            ("#####", "......##", "#####", "##.....", "##....."),  # ㅁ would touch ㅔ; no bar
        ]
        for mieumRow, eRow, mieumAfter, waRow, waAfter in cases:
            pieces = {key: [0] * 16 for key in hangul_sets.PieceOrder(0)}
            pieces[mieum] = rules.IntToCell(Cell(mieumRow))
            pieces[a] = rules.IntToCell(Cell("..........##"))
            pieces[e] = rules.IntToCell(Cell(eRow))
            pieces[wa] = rules.IntToCell(Cell("", waRow))
            cleared = bold_hangul.ClearLeftColumn(pieces, 0)
            self.assertEqual(CellToInt(cleared[mieum]), Cell(mieumAfter), mieumRow)
            self.assertEqual(CellToInt(cleared[wa]), Cell("", waAfter), waRow)
            self.assertEqual(bold_hangul.ClearLeftColumn(pieces, 0, fixed={mieum})[mieum], pieces[mieum])


class LetterSheets(unittest.TestCase):
    def test_rejects(self):
        cases = [
            ("[initial ㄱ]\n###\n##\n", "wide"),
            ("[initial ㄱ]\n#x#\n", "expected"),
            ("[initial ㄱ]\n###\n\n[initial ㄱ]\n###\n", "twice"),
            ("###\n", "expected"),
        ]
        for text, message in cases:
            with self.assertRaisesRegex(draw_hangul.LetterError, message):
                draw_hangul.ParseLetters(text)

    def test_halves_join_on_their_bottom_line(self):
        self.assertEqual(draw_hangul.Joined(["#.", "##"], ["#", "#", "#"]), ["...#", "#..#", "##.#"])

    def test_every_letter_keeps_one_shape(self):
        """Sets 1 and 2 draw each letter once: a piece differs between groups at
        most by where it sits."""
        def Normal(value):
            rows = [r for r in rules.IntToCell(value) if r]
            shift = min((r & -r).bit_length() for r in rows)
            return tuple(r >> (shift - 1) for r in rows)
        for layout in (1, 2):
            pieces = draw_hangul.DrawSet(layout, draw_hangul.ReadLetters(layout))
            for kind in range(3):
                for n in range(rules.ModernCounts[kind]):
                    shapes = {Normal(pieces[(kind, g, n)]) for g in range(font_layout.GroupCounts[layout][kind])}
                    self.assertEqual(len(shapes), 1, (layout, kind, n))


class ReadingJudge(unittest.TestCase):
    """How the judge scores a read line: alignment by syllables, one class a letter."""

    def test_alignment(self):
        cases = [  # true, read, aligned
            ("가나다", "가나다", ["가", "나", "다"]),
            ("가나다", "가다", ["가", None, "다"]),        # a syllable left out
            ("가나다", "가너다", ["가", "너", "다"]),      # misread in its place
            ("가나다", "가나라다", ["가", "나", "다"]),    # one read too many
            ("가나", "", [None, None]),
        ]
        for truth, read, aligned in cases:
            self.assertEqual(read_hangul.Align(list(truth), list(read)), aligned, (truth, read))

    def test_confusion_classes(self):
        cases = [  # true, read, class
            ("칠", "철", "vowel ㅣ→ㅓ"),
            ("따", "파", "initial ㄸ→ㅍ"),
            ("각", "가", "final ㄱ→none"),
            ("가", "각", "final none→ㄱ"),
            ("겸", "점", "other"),
            ("가", None, "missed"),
        ]
        for truth, read, name in cases:
            self.assertEqual(read_hangul.Confusion(truth, read), name, (truth, read))

    def test_particular_only_where_the_judge_reads_right(self):
        pairs = [("칠", "철"), ("길", "걸"), ("가", "가")]
        judged = [("칠", "칠"), ("길", "걸"), ("가", "가")]
        particular, shared = read_hangul.Classes(pairs, judged)
        self.assertEqual(particular, {"vowel ㅣ→ㅓ": [("칠", "철")]})
        self.assertEqual(shared, {"vowel ㅣ→ㅓ": [("길", "걸")]})


class SetFormat(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(hangul_sets.SetDir, hangul_sets.SetFiles[2]), encoding="utf-8") as f:
            self.text = f.read()

    def test_rejects(self):
        swapped = self.text.replace("initial 0 0 ", "initial 0 X ").replace(
            "initial 0 1 ", "initial 0 0 ").replace("initial 0 X ", "initial 0 1 ")
        short_row = self.text.replace("\n" + "." * 16 + "\n", "\n" + "." * 15 + "\n", 1)
        truncated = self.text[:self.text.rindex("final 1 30")]
        for name, text in (("swapped", swapped), ("short row", short_row), ("truncated", truncated)):
            with self.assertRaises(hangul_sets.SetFormatError, msg=name):
                hangul_sets.ParseSet(text, 2)


if __name__ == "__main__":
    unittest.main()
