"""setup's golden screens: everything tools/demo/screens.py renders from the host build
(setup's screens on three adapters as pictures and video dumps, the tour's saved file,
the glyph sheets) against its reference in tests/goldens/, exactly.

  python3 -m tests.golden_screens check      fails on any difference (make test)
  python3 -m tests.golden_screens refresh    makes the references anew (make goldens)

Both write a difference image of every picture that changed to build/goldens-diff/
(the reference, the new picture, and the changed pixels in red).
"""
import argparse
import gzip
import os
import shutil
import sys
import tempfile

from tools.demo import screens
from tools.pylib import png_reader
from tools.pylib import png_writer

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
GOLDENS = os.path.join(HERE, "goldens")
DIFFS = os.path.join(REPO, "build", "goldens-diff")


def _Items(directory, golden):
    """{(adapter, screen, kind): path} of a rendered or a reference directory; kind is
    "picture", "video memory" or "saved file"."""
    endings = [(".png", "picture"), (".bin.gz" if golden else ".bin", "video memory"), (".cnf", "saved file")]
    items = {}
    for adapter in screens.FOLDERS:
        folder = os.path.join(directory, adapter)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            for ending, kind in endings:
                if name.endswith(ending):
                    items[(adapter, name[:-len(ending)], kind)] = os.path.join(folder, name)
    return items


def _Read(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        return f.read()


def _Difference(kind, reference, rendered, diff_path):
    """None when the two agree exactly, else a few words on how they differ (writing the
    difference image for pictures)."""
    if kind == "picture":
        if _Read(reference) == _Read(rendered):
            return None
        old, new = png_reader.read_png_rgb(reference), png_reader.read_png_rgb(rendered)
        if old == new:
            return None
        changed = WriteDifferenceImage(diff_path, old, new)
        return f"{changed} pixels differ" if old[:2] == new[:2] else f"{old[0]}x{old[1]} became {new[0]}x{new[1]}"
    old, new = _Read(reference), _Read(rendered)
    if old == new:
        return None
    first = next((i for i in range(min(len(old), len(new))) if old[i] != new[i]), min(len(old), len(new)))
    return f"first difference at byte {first:#x} of {len(old)}"


def WriteDifferenceImage(path, old, new):
    """Three panels side by side: the reference, the new picture, and the new picture
    dimmed with every changed pixel red. Returns the number of changed pixels."""
    (w1, h1, p1), (w2, h2, p2) = old, new
    width, height = max(w1, w2), max(h1, h2)
    gap = bytes((64, 64, 64)) * 8
    dim = bytes(c // 4 for c in range(256))

    def Row(w, h, p, y):
        row = p[y * w * 3:(y + 1) * w * 3] if y < h else b""
        return row + bytes(width * 3 - len(row))

    changed, rows = 0, []
    for y in range(height):
        a, b = Row(w1, h1, p1, y), Row(w2, h2, p2, y)
        marked = bytearray(b.translate(dim))
        if a != b:
            for x in range(width):
                if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3] or (x >= w1) != (x >= w2) or (y >= h1) != (y >= h2):
                    marked[3 * x:3 * x + 3] = b"\xff\x00\x00"
                    changed += 1
        rows.append(a + gap + b + gap + bytes(marked))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    png_writer.write_png_rgb_rows(path, 3 * width + 16, height, rows)
    return changed


def Compare(rendered, goldens=GOLDENS, diffs=DIFFS):
    """Every difference between a rendering and the references: (key, words) pairs,
    key (adapter, screen, kind). Difference images go to diffs/ADAPTER-SCREEN.png."""
    shutil.rmtree(diffs, ignore_errors=True)
    new, old = _Items(rendered, False), _Items(goldens, True)
    out = []
    for key in sorted(set(new) | set(old)):
        adapter, screen, kind = key
        if key not in old:
            out.append((key, "no reference yet"))
        elif key not in new:
            out.append((key, "no longer rendered"))
        else:
            words = _Difference(kind, old[key], new[key], os.path.join(diffs, f"{adapter}-{screen}.png"))
            if words:
                out.append((key, words))
    return out


def Refresh(rendered, differences, goldens=GOLDENS):
    """Writes the rendering over the references where they differ."""
    for (adapter, screen, kind), words in differences:
        folder = os.path.join(goldens, adapter)
        os.makedirs(folder, exist_ok=True)
        ending = {"picture": ".png", "video memory": ".bin.gz", "saved file": ".cnf"}[kind]
        target = os.path.join(folder, screen + ending)
        if words == "no longer rendered":
            os.remove(target)
        elif kind == "video memory":
            with open(target, "wb") as f:
                f.write(gzip.compress(_Read(os.path.join(rendered, adapter, screen + ".bin")), 9, mtime=0))
        else:
            source = os.path.join(rendered, adapter, screen + ending)
            shutil.copyfile(source, target)


def GoldenDump(adapter, screen):
    """The reference video memory of a screen: the 128 KB at A000:0000-BFFF:FFFF."""
    return _Read(os.path.join(GOLDENS, adapter, screen + ".bin.gz"))


def GoldenSavedFile(adapter):
    """The O.CNF that the tour saves on the adapter."""
    return _Read(os.path.join(GOLDENS, adapter, "saved.cnf"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("action", choices=["check", "refresh"])
    parser.add_argument("--host-bin", default=screens.HOST_BIN)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="goldens-")
    try:
        problems = screens.Render(scratch, args.host_bin)
        for p in problems:
            print(f"screens: {p}")
        if problems:
            return 1
        differences = Compare(scratch)
        by_screen = {}
        for (adapter, screen, kind), words in differences:
            by_screen.setdefault(f"{adapter}/{screen}", []).append(f"{kind} ({words})")
        for screen, what in by_screen.items():
            print(f"{screen}: {', '.join(what)}")
        rendered = _Items(scratch, False)
        shown = len({(a, s) for a, s, kind in rendered if kind != "saved file" and a != "fonts"})
        sheets = len([a for a, _, _ in rendered if a == "fonts"])
        if args.action == "refresh":
            Refresh(scratch, differences)
            print(f"goldens: {len(by_screen)} screens or saved files written anew in {GOLDENS}"
                  + (f"; difference images in {DIFFS}" if os.path.isdir(DIFFS) else ""))
            return 0
        if differences:
            print(f"goldens: {len(by_screen)} screens or saved files differ; difference images in {DIFFS}; "
                  "look at them, then 'make goldens' if the change is meant")
            return 1
        print(f"goldens: {shown} screens on {len(screens.ADAPTERS)} adapters and {sheets} glyph sheets agree "
              "with their references")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
