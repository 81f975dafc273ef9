#!/usr/bin/env python3
"""Checks of the score compiler: python3 -m unittest tools.music.test_compile_scores"""
import unittest

from tools.music import compile_scores as cs


def TuneWords(text):
    voices, tuning, tempos = cs.ParseTune3(text)
    return cs.BuildTuneScore(voices, tuning, tempos)


def Records(text):
    return cs.BuildRecords(cs.ParseMusicBox(text))


class TuneScoreTest(unittest.TestCase):
    def testWordOrder(self):
        # Bar 1: at tick 16 voice 3 falls silent while voices 2 and 1 take new
        # pitches; at tick 32 a tempo word comes before the step it goes with.
        # Bar 2: a whole-bar chord, longer than one play word can hold well.
        words = TuneWords(
            "1: r:16 e4 r:8 g4:2. | a4:1 |\n"
            "2: c4:4 d4:2. | e4:1 |\n"
            "3: c3:4 r tempo=100 g3:2 | c3:1 |\n")
        self.assertEqual(words, [
            0xAFC8, 0x8000, 0xA000, 0xC000,
            0x8200, 0xA400, 0x2004,              # c3, c4
            0xC50A, 0x2004,                      # e4
            0xC000, 0x2008,                      # voice 1 rests
            0x8000, 0xA47D, 0xC5FE, 0x2010,      # silence first, then d4 and g4
            0x4064, 0x82FF, 0x2020,              # tempo 100, g3
            0x8200, 0xA50A, 0xC6BA, 0x2020, 0x2020,
            0x0000])

    def testTuningOverride(self):
        words = TuneWords("tune b2 484\n1: b2:1 |\n2: r:1 |\n3: r:1 |\n")
        self.assertIn(0xC000 | 484, words)

    def testRejected(self):
        rest = "2: r:1 |\n3: r:1 |\n"
        cases = [
            ("short bar", "1: c4:4 d4 e4 |\n" + rest, "holds 48"),
            ("repeat without tie or lift", "1: c4:4 c4 d4:2 |\n" + rest, "repeats c4"),
            ("tie into another pitch", "1: c4:2~ d4:2 |\n" + rest, "tied into"),
            ("voices of unequal length", "1: c4:1 | d4:1 |\n" + rest, "differ in length"),
            ("tuning more than one unit off", "tune b2 482\n1: b2:1 |\n" + rest, "one unit"),
            ("last note tied", "1: c4:1~ |\n" + rest, "ends in a tie"),
        ]
        for name, text, message in cases:
            with self.subTest(name), self.assertRaisesRegex(cs.ScoreError, message):
                TuneWords(text)

    def testLiftedRepeat(self):
        # The lift silences the last two ticks; the 14 ticks before it take two
        # play words, as 14 is not a play value of its own.
        words = TuneWords("1: c4:4' c4:4 d4:2 |\n2: r:1 |\n3: r:1 |\n")
        self.assertEqual(words[4:], [0xC400, 0x200C, 0x2002, 0xC000, 0x2002,
                                     0xC400, 0x2010, 0xC47D, 0x2020, 0x0000])


class VoiceLeadingTest(unittest.TestCase):
    def testParallelPerfectsOnTheBeat(self):
        # Beat 2: the octaves c5/c3 to d5/d3. Beat 3: the bass holds its d3. The
        # fifths f4/bb2 to g4/c3 come between the beats.
        voices, _, _ = cs.ParseTune3(
            "1: c5:4 d5 g4 f4:8 g4 |\n"
            "2: r:1 |\n"
            "3: c3:4 d3:2 bb2:8 c3 |\n")
        self.assertEqual([(bar, beat) for bar, beat, _ in cs.ParallelPerfects(voices)], [(1, 2)])

    def testTheStoredTuneHasNone(self):
        self.assertEqual(cs.ParallelPerfects(cs.ReadTune3(cs.TUNE3_SOURCE)[0]), [])


class MusicBoxRecordsTest(unittest.TestCase):
    def testSilences(self):
        records = Records(
            "sixteenth 180\ngap 1\n"
            "section a\n  r:8 c5:16 d5:16' r:16 e5:8. r:4 c5:4 |\nend\n"
            "play a\npause 50\nplay a +12\n")
        self.assertEqual(records, [
            (2280, 180, 1),                     # the leading rest is not stored
            (2032, 144, 36 + 180 + 1),          # lift, then a sixteenth rest and its gap
            (1810, 540, 1 + 720 + 1),
            (2280, 720, 50),                    # pause replaces the gap
            (1140, 180, 1),
            (1016, 144, 217),
            (905, 540, 722),
            (1140, 720, 1),
        ])


if __name__ == "__main__":
    unittest.main()
