"""Minimal PNG writer (standard library only) shared by the generators and sheet tools."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png_rgb_rows(path, width, height, rows):
    """rows: height byte strings of width r, g, b triples."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row
    _write(path, width, height, 2, bytes(raw))


def write_png_indexed(path, width, height, rows, palette):
    """rows: height byte strings of width palette indexes; palette: list of (r, g, b)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += bytes(row)
    plte = b"".join(bytes(c) for c in palette)
    _write(path, width, height, 3, bytes(raw), plte)


def _write(path, width, height, colour_type, raw, plte=None):
    out = b"\x89PNG\r\n\x1a\n"
    out += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if plte is not None:
        out += _chunk(b"PLTE", plte)
    out += _chunk(b"IDAT", zlib.compress(raw, 9))
    out += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)
