"""Ends ODAMI.FNT with the trailer that setup checks before it runs the file: the
marker that setup/app/setup_main.h names, then the file's whole length (trailer
included) as 32 bits, little-endian. A file that already ends with its own trailer is
left as it is.

  stamp_provider.py FILE
"""
import os
import re
import struct
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(REPO, "setup", "app", "setup_main.h")


def Marker():
    """ProviderMarker's bytes, as setup compares them."""
    with open(HEADER, encoding="utf-8") as f:
        found = re.search(r'ProviderMarker\[\] = "([^"\\]*)";', f.read())
    if not found:
        raise SystemExit(f"stamp_provider: no ProviderMarker in {HEADER}")
    return found.group(1).encode("ascii")


def Trailer(marker, length):
    return marker + struct.pack("<I", length)


def Stamped(data):
    """`data` ended with its trailer; as it is when it already ends with its own."""
    marker = Marker()
    size = len(marker) + 4
    if len(data) >= size and data[-size:] == Trailer(marker, len(data)):
        return data
    return data + Trailer(marker, len(data) + size)


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    stamped = Stamped(data)
    if stamped != data:
        with open(path, "ab") as f:
            f.write(stamped[len(data):])
    return 0


if __name__ == "__main__":
    sys.exit(main())
