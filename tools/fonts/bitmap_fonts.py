"""Readers for the Debian-packaged bitmap fonts the derivation tools start from: PC
console fonts (PSF) and X11 PCF fonts. The build never reads these fonts.
"""
import gzip
import struct


def _Read(path):
    with open(path, "rb") as f:
        data = f.read()
    return gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data


class BitmapFont:
    """Glyphs by code point (or by the font's own encoding), each placed in a cell of
    cellWidth x 16 with the font's baseline on row `baseline`."""

    def __init__(self, cellWidth, baseline, glyphs):
        self.cellWidth = cellWidth
        self.baseline = baseline
        self.glyphs = glyphs  # code -> (left, ascent, width, rows)

    def __contains__(self, code):
        return code in self.glyphs

    def Cell(self, code, baseline=None, shift=0, clip=False):
        """The glyph in its cell; pixels outside it are an error, or dropped with clip."""
        left, ascent, width, rows = self.glyphs[code]
        top = (self.baseline if baseline is None else baseline) - ascent
        cell = [0] * 16
        for r, bits in enumerate(rows):
            y = top + r
            if not 0 <= y < 16:
                if bits and not clip:
                    raise ValueError("glyph %#x does not fit the cell" % code)
                continue
            for x in range(width):
                if bits >> (width - 1 - x) & 1:
                    px = left + x + shift
                    if not 0 <= px < self.cellWidth:
                        if clip:
                            continue
                        raise ValueError("glyph %#x does not fit the cell" % code)
                    cell[y] |= 1 << (self.cellWidth - 1 - px)
        return cell


def ReadPsf(path):
    """PC console font (PSF 1 or 2) with its Unicode table; 8 wide, 16 high."""
    d = _Read(path)
    byCode = {}
    if d[:2] == b"\x36\x04":
        mode, height = d[2], d[3]
        count, width, offset, stride = (512 if mode & 1 else 256), 8, 4, d[3]
        table = offset + count * stride if mode & 2 else None
    elif d[:4] == b"\x72\xb5\x4a\x86":
        _, offset, flags, count, stride, height, width = struct.unpack_from("<7I", d, 4)
        table = offset + count * stride if flags & 1 else None
    else:
        raise ValueError("%s: not a PSF font" % path)
    if width != 8 or height != 16 or table is None:
        raise ValueError("%s: an 8x16 font with a Unicode table expected" % path)
    glyphs = [list(d[offset + i * stride:offset + i * stride + 16]) for i in range(count)]
    pos = table
    for i in range(count):
        if d[:2] == b"\x36\x04":
            while True:
                (u,) = struct.unpack_from("<H", d, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u != 0xFFFE:
                    byCode.setdefault(u, i)
        else:
            end = d.index(b"\xff", pos)
            entry = d[pos:end].split(b"\xfe")[0].decode("utf-8")
            pos = end + 1
            for ch in entry:
                byCode.setdefault(ord(ch), i)
    return BitmapFont(8, 0, {code: (0, 0, 8, glyphs[i]) for code, i in byCode.items()})


# PCF table types and format bits (X11 PCF file layout).
PcfAccelerators, PcfMetrics, PcfBitmaps, PcfEncodings, PcfBdfAccelerators = 1 << 1, 1 << 2, 1 << 3, 1 << 5, 1 << 8
PcfByteMsb, PcfBitMsb, PcfCompressedMetrics = 1 << 2, 1 << 3, 0x100


def ReadPcf(path, cellWidth):
    """X11 PCF bitmap font; glyphs by the font's encoding (Unicode, or KS X 1001 row/cell)."""
    d = _Read(path)
    if d[:4] != b"\x01fcp":
        raise ValueError("%s: not a PCF font" % path)
    (count,) = struct.unpack_from("<I", d, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<4I", d, 8 + 16 * i)
        tables[kind] = offset

    def Table(kind):
        offset = tables[kind]
        (fmt,) = struct.unpack_from("<I", d, offset)
        return fmt, offset + 4, ">" if fmt & PcfByteMsb else "<"

    fmt, o, e = Table(PcfBdfAccelerators if PcfBdfAccelerators in tables else PcfAccelerators)
    ascent, _descent = struct.unpack_from(e + "ii", d, o + 8)

    fmt, o, e = Table(PcfMetrics)
    metrics = []
    if fmt & PcfCompressedMetrics:
        (n,) = struct.unpack_from(e + "h", d, o)
        for i in range(n):
            metrics.append([b - 0x80 for b in d[o + 2 + 5 * i:o + 7 + 5 * i]])
    else:
        (n,) = struct.unpack_from(e + "i", d, o)
        for i in range(n):
            metrics.append(list(struct.unpack_from(e + "5h", d, o + 4 + 12 * i)))

    fmt, o, e = Table(PcfBitmaps)
    (n,) = struct.unpack_from(e + "i", d, o)
    offsets = struct.unpack_from(e + "%di" % n, d, o + 4)
    bits = o + 4 + 4 * n + 16
    pad = 1 << (fmt & 3)
    unit = 1 << (fmt >> 4 & 3)
    glyphs = []
    for i in range(n):
        lsb, rsb, _advance, asc, desc = metrics[i]
        width = rsb - lsb
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for r in range(asc + desc):
            raw = bytearray(d[bits + offsets[i] + r * stride:bits + offsets[i] + (r + 1) * stride])
            if bool(fmt & PcfByteMsb) != bool(fmt & PcfBitMsb) and unit > 1:
                for k in range(0, len(raw), unit):
                    raw[k:k + unit] = raw[k:k + unit][::-1]
            if not fmt & PcfBitMsb:
                raw = bytes(int("{:08b}".format(b)[::-1], 2) for b in raw)
            rows.append(int.from_bytes(raw, "big") >> (stride * 8 - width) if width > 0 else 0)
        glyphs.append((lsb, asc, width, rows))

    fmt, o, e = Table(PcfEncodings)
    min2, max2, min1, max1, _default = struct.unpack_from(e + "5h", d, o)
    byCode = {}
    k = 0
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            (index,) = struct.unpack_from(e + "H", d, o + 10 + 2 * k)
            k += 1
            if index != 0xFFFF:
                byCode[b1 * 256 + b2] = glyphs[index]
    return BitmapFont(cellWidth, ascent, byCode)
