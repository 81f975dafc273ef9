"""Readers for the Debian-packaged bitmap fonts the Hangul pieces are fitted to.

Only the derivation and measuring tools use this; the build never reads these
fonts. A glyph is returned as a list of 16 row integers, bit 15 the leftmost
pixel, so that a 16x16 cell ORs and compares as plain integers.
"""
import gzip
import struct

UnifontHex = "/usr/share/unifont/unifont.hex"
BaekmukDir = "/usr/share/fonts/X11/75dpi"

FirstSyllable = 0xAC00
SyllableCount = 11172


def ReadUnifont(path=UnifontHex):
    """All 16x16 (double-width) glyphs of a Unifont .hex file, by code point."""
    glyphs = {}
    with open(path) as f:
        for line in f:
            code, _, hexits = line.strip().partition(":")
            if len(hexits) != 64:
                continue
            glyphs[int(code, 16)] = [int(hexits[4 * r:4 * r + 4], 16) for r in range(16)]
    return glyphs


# PCF table types and format bits (X11 PCF file layout).
PcfMetrics = 1 << 2
PcfBitmaps = 1 << 3
PcfBdfEncodings = 1 << 5
PcfBdfAccelerators = 1 << 8
PcfCompressedMetrics = 0x100
PcfByteMaskMsb = 1 << 2
PcfBitMaskMsb = 1 << 3


class _Reader:
    def __init__(self, data, offset, fmt):
        self.data = data
        self.pos = offset
        self.big = bool(fmt & PcfByteMaskMsb)

    def Take(self, code):
        code = (">" if self.big else "<") + code
        value = struct.unpack_from(code, self.data, self.pos)
        self.pos += struct.calcsize(code)
        return value if len(value) > 1 else value[0]


def ReadPcf(path):
    """Glyphs of a PCF font by encoding index (byte1 * 256 + byte2), placed in
    a 16x16 cell by the font's ascent, with their advance widths."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:4] != b"\x01fcp":
        raise ValueError(path + ": not a PCF file")
    (count,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for t in range(count):
        kind, fmt, size, offset = struct.unpack_from("<IIII", data, 8 + 16 * t)
        tables[kind] = (fmt, offset)

    def Open(kind):
        fmt, offset = tables[kind]
        (fmt,) = struct.unpack_from("<I", data, offset)
        return fmt, _Reader(data, offset + 4, fmt)

    fmt, r = Open(PcfMetrics)
    metrics = []
    if fmt & PcfCompressedMetrics:
        for _ in range(r.Take("H")):
            lsb, rsb, width, ascent, descent = (r.Take("B") - 0x80 for _ in range(5))
            metrics.append((lsb, rsb, width, ascent, descent))
    else:
        for _ in range(r.Take("I")):
            lsb, rsb, width, ascent, descent, _attr = r.Take("hhhhhH")
            metrics.append((lsb, rsb, width, ascent, descent))

    fmt, r = Open(PcfBitmaps)
    glyphCount = r.Take("I")
    offsets = [r.Take("I") for _ in range(glyphCount)]
    r.Take("4I")
    bitmapBase = r.pos
    pad = 1 << (fmt & 3)
    bitMsb = bool(fmt & PcfBitMaskMsb)

    fmt, r = Open(PcfBdfAccelerators)
    r.Take("8B")
    fontAscent, fontDescent = r.Take("ii")

    fmt, r = Open(PcfBdfEncodings)
    min2, max2, min1, max1, _default = r.Take("5H")
    glyphs = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = r.Take("H")
            if index == 0xFFFF:
                continue
            lsb, rsb, width, ascent, descent = metrics[index]
            stride = ((rsb - lsb + 7) // 8 + pad - 1) // pad * pad
            rows = [0] * 16
            for y in range(ascent + descent):
                start = bitmapBase + offsets[index] + y * stride
                line = data[start:start + stride]
                bits = 0
                for byte in line:
                    if not bitMsb:
                        byte = int("{:08b}".format(byte)[::-1], 2)
                    bits = bits << 8 | byte
                bits >>= 8 * stride - (rsb - lsb)
                cellY = fontAscent - ascent + y
                if 0 <= cellY < 16:
                    shift = 16 - rsb
                    rows[cellY] |= (bits << shift if shift >= 0 else bits >> -shift) & 0xFFFF
            glyphs[b1 * 256 + b2] = (rows, width)
    return glyphs


def ReadBaekmuk(face):
    """The KS X 1001 Hangul syllables of a 16-pixel Baekmuk face, by code point."""
    glyphs = ReadPcf("{}/{}16.pcf.gz".format(BaekmukDir, face))
    syllables = {}
    for code, (rows, _width) in glyphs.items():
        try:
            ch = bytes((code >> 8 | 0x80, code & 0xFF | 0x80)).decode("euc_kr")
        except UnicodeDecodeError:
            continue
        cp = ord(ch)
        if FirstSyllable <= cp < FirstSyllable + SyllableCount:
            syllables[cp] = rows
    return syllables


def ReferenceSyllables(source):
    """source: 'unifont' or 'baekmuk-<face>'. Returns {code point: rows}."""
    if source == "unifont":
        glyphs = ReadUnifont()
        return {cp: glyphs[cp] for cp in range(FirstSyllable, FirstSyllable + SyllableCount) if cp in glyphs}
    if source.startswith("baekmuk-"):
        return ReadBaekmuk(source[len("baekmuk-"):])
    raise ValueError("unknown reference font " + source)
