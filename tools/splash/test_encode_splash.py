#!/usr/bin/env python3
"""Checks of the splash stream coder: python3 -m unittest tools.splash.test_encode_splash"""
import unittest

from tools.splash import encode_splash as es


def Coded(line):
    out = bytearray()
    es.EncodeLine(bytes(line), out)
    return list(out)


def Blank():
    return [bytearray(es.Width) for _ in range(es.Height)]


class PlanarLineTest(unittest.TestCase):
    def testPlanesAndBitOrder(self):
        pixels = bytearray(es.Width)
        pixels[0] = 1       # plane 0 only, leftmost pixel of byte 0
        pixels[9] = 8       # plane 3 only, second pixel of byte 1
        pixels[639] = 6     # planes 1 and 2, rightmost pixel of byte 79
        line = es.PlanarLine(pixels)
        set_bytes = {i: b for i, b in enumerate(line) if b}
        self.assertEqual(set_bytes, {0: 0x80, 240 + 1: 0x40, 80 + 79: 0x01, 160 + 79: 0x01})


class EncodeLineTest(unittest.TestCase):
    def testCodes(self):
        cases = [
            ("low byte stands alone", [0xBF], [0xBF]),
            ("high byte goes as a run of one", [0xC0], [0xC1, 0xC0]),
            ("pair of equal bytes", [0x12, 0x12], [0xC2, 0x12]),
            ("run capped at 63", [0x00] * 64, [0xFF, 0x00, 0x00]),
            ("long high run", [0xE3] * 130, [0xFF, 0xE3, 0xFF, 0xE3, 0xC4, 0xE3]),
            ("mixed", [0x01, 0xFE, 0xFE, 0x02], [0x01, 0xC2, 0xFE, 0x02]),
        ]
        for name, line, expected in cases:
            with self.subTest(name):
                self.assertEqual(Coded(line), expected)

    def testRunsCrossPlaneRowsButNotScanLines(self):
        stream = es.Encode([bytearray(es.Width)] * 2 + Blank()[2:])
        # 320 zero bytes a line: five full runs and one of five, per line.
        self.assertEqual(list(stream[:12]), [0xFF, 0x00] * 5 + [0xC5, 0x00])
        self.assertEqual(len(stream), 12 * es.Height)


class DecodeTest(unittest.TestCase):
    def testCodes(self):
        screen, _, _ = es.Decode(bytes([0xC0, 0x55, 0xC1, 0xE3, 0x07]))
        self.assertEqual(list(screen[0][0][:3]), [0xE3, 0x07, 0x00])

    def testRunGoesOnIntoNextPlaneAndLine(self):
        for plane, lands in ((1, (0, 2)), (3, (1, 0))):
            with self.subTest(plane=plane):
                lead = []
                skip = 80 * plane + 75
                while skip:
                    n = min(skip, 63)
                    lead += [0xC0 | n, 0x00]
                    skip -= n
                screen, _, _ = es.Decode(bytes(lead + [0xCA, 0x5A]))
                self.assertEqual(list(screen[0][plane][75:]), [0x5A] * 5)
                line, into = lands
                self.assertEqual(list(screen[line][into][:6]), [0x5A] * 5 + [0x00])

    def testStopsAtLine350(self):
        full = es.Encode(Blank())
        screen, lines, used = es.Decode(full + bytes([0xFF, 0x77] * 10))
        self.assertEqual((lines, used), (es.Height, len(full) + 2))
        self.assertTrue(all(b == 0 for planes in screen for p in planes for b in p))


class RoundTripTest(unittest.TestCase):
    def testPictureComesBackAndDamageIsCaught(self):
        rows = Blank()
        for y in range(es.Height):
            for x in range(es.Width):
                # Bands of every colour with a sprinkle of single pixels.
                rows[y][x] = (x * 7 + y) & 15 if (x * 3 + y) % 41 == 0 else (y // 22) & 15
        stream = es.Encode(rows)
        self.assertEqual(es.Check(rows, stream), rows)
        for damage in (stream[:-2], stream[:100] + bytes([stream[100] ^ 1]) + stream[101:]):
            with self.assertRaises(es.EncodeError):
                es.Check(rows, damage)


if __name__ == "__main__":
    unittest.main()
