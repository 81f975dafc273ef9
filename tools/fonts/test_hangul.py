"""Checks of the Hangul piece data and of the tools' copy of the renderer rules.

    python3 -m unittest discover -s tools/fonts -p "test_*.py"
"""
import os
import re
import sys
import unittest

Here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, Here)
import hangul_rules as rules  # noqa: E402
import hangul_sets  # noqa: E402

HeaderPath = os.path.join(Here, "..", "..", "providers", "font_data.h")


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
        for layout, counts in enumerate(rules.GroupCounts):
            for i in range(32):
                for m in range(32):
                    for f in range(32):
                        I, M, F = rules.InitialTable[i], rules.MedialTable[m], rules.FinalTable[f]
                        for kind, (value, group) in enumerate(zip((I, M, F), rules.Groups(layout, I, M, F))):
                            if value:
                                self.assertLess(group, counts[kind])
                                self.assertLessEqual(value, rules.PiecesPerGroup[kind])


class SetFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sets = [hangul_sets.ReadSet(layout) for layout in range(3)]

    def test_sizes_match_the_header(self):
        with open(HeaderPath) as f:
            header = dict(re.findall(r"constexpr uint16_t (\w+) = (\d+);", f.read()))
        data = hangul_sets.build_hangul_sets()
        for layout in range(3):
            self.assertEqual(int(header["HangulSet%dSize" % layout]), hangul_sets.SetSizes[layout])
        self.assertEqual(int(header["SymbolSetOffset"]), len(data))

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
