"""setup's screens on three adapters, the scripted tour of every menu and dialog
(tour.keys) and the text-mode messages, as pcrun pictures and video dumps; and the
glyph sets ODAMI.FNT stores, as sheets with one pixel a bit.

  screens.py demo OUT      the screens' pictures, for people to look at (make demo)
  screens.py check         compares everything with its reference in tests/goldens/,
                           exactly; fails on any difference (make test)
  screens.py refresh       makes the references anew (make goldens)

check and refresh write a difference image of every picture that changed to
build/goldens-diff/ (the reference, the new picture, and the changed pixels in red).
"""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "pylib"))
sys.path.insert(0, os.path.join(REPO, "tools", "fonts"))
import font_layout  # noqa: E402
import png_reader  # noqa: E402
import png_writer  # noqa: E402

GOLDENS = os.path.join(REPO, "tests", "goldens")
DIFFS = os.path.join(REPO, "build", "goldens-diff")
HOST_BIN = os.path.join(REPO, "build", "host", "bin")

# (name, the BIOS video mode the PC starts in, the keys that move setup's adapter menu
# to the adapter): a VGA, a Hercules card (monochrome text) and a banked 640x400 one.
ADAPTERS = [("vga", 3, "Down"), ("hercules", 7, ""), ("banked", 3, "Down Down Down Down")]


def _HangulSheet(n):
    """Hangul set n's entry of FONT_SETS: its size and groups."""
    return (f"hangul-set{n}", 0, 0, font_layout.HangulSetSizes[n], 16, font_layout.GroupCounts[n])


def _LatinSheet(n):
    return (f"latin{n}", 1, font_layout.LatinSetInBlock, font_layout.LatinSetSize, 8, 32)


# What ODAMI.FNT stores, by the set code that asks for it: (sheet, block, first byte,
# bytes, glyph width, glyphs a row of the sheet or, for the Hangul sets, the groups of
# each kind). The font layout gives the sets and where they go.
FONT_SETS = {
    "HSEG00": [_HangulSheet(0), ("symbol", 1, 0, font_layout.SymbolSetSize, 8, 32), _LatinSheet(0),
               ("special", 2, 0, font_layout.SpecialSetSize, 16, 16)],
    **{f"H---{n}-": [_HangulSheet(n)] for n in range(1, font_layout.HangulSetCount)},
    **{f"--E--{n}": [_LatinSheet(n)] for n in range(1, font_layout.LatinSetCount)},
}
FONT_BLOCKS = font_layout.FontBlocks
FOLDERS = [adapter for adapter, _, _ in ADAPTERS] + ["fonts"]

# The file menu's save item: End is " 하지    말기", the item above it " 저장    하기".
SAVE_KEYS = "Right End Up Enter"


def TourKeys(choose):
    """The whole tour for the adapter that `choose` picks: tour.keys, then the save."""
    with open(os.path.join(HERE, "tour.keys")) as f:
        tour = f.read()
    return f"{choose} shot:adapter-menu.png Enter {tour}{SAVE_KEYS}\n"


Shot = re.compile(r"shot:(\S+)\.png")


def Screens(keys):
    """The names of the screens a key script takes, in order."""
    return Shot.findall(keys)


def WithDumps(keys, dump_file=lambda screen: f"{screen}.bin"):
    """Every shot:NAME.png followed by a dump: of the same moment's video memory."""
    return Shot.sub(lambda m: f"{m.group(0)} dump:{dump_file(m.group(1))}", keys)


class Run:
    """One run of setup: its keys, what its directory holds, the status it must end
    with and, for a run that ends by itself, the name of the screen it ends on."""

    def __init__(self, name, keys, status, fonts=True, cnf_directory=False, end_screen=None):
        self.name, self.keys, self.status = name, keys, status
        self.fonts, self.cnf_directory, self.end_screen = fonts, cnf_directory, end_screen


def Runs(choose):
    return [
        Run("tour", TourKeys(choose), 0),
        Run("fonts-missing", "", 255, fonts=False, end_screen="fonts-missing"),
        # O.CNF a directory: the save cannot replace it, and says so.
        Run("not-saved", f"{choose} Enter {SAVE_KEYS}", 255, cnf_directory=True, end_screen="not-saved"),
    ]


def Render(out, host_bin=HOST_BIN, references=True):
    """Renders every screen into out/ADAPTER/SCREEN.png; for the references also its
    video dump (.bin), the tour's saved file as out/ADAPTER/saved.cnf and the glyph
    sheets as out/fonts/SET.png. Returns the problems found (wrong status, missing
    pictures), one line each."""
    problems = []
    for adapter, mode, choose in ADAPTERS:
        target = os.path.join(out, adapter)
        os.makedirs(target, exist_ok=True)
        for run in Runs(choose):
            work = tempfile.mkdtemp(prefix=f"screens-{adapter}-{run.name}-")
            try:
                problems += [f"{adapter} {p}" for p in _RunOne(run, mode, work, target, host_bin, references)]
            finally:
                shutil.rmtree(work, ignore_errors=True)
    if references:
        problems += RenderFonts(os.path.join(out, "fonts"), host_bin)
    return problems


def RenderFonts(target, host_bin):
    """A sheet of every glyph set, from the blocks that ODAMI.FNT fills for a parent."""
    os.makedirs(target, exist_ok=True)
    problems = []
    for code, sheets in FONT_SETS.items():
        work = tempfile.mkdtemp(prefix=f"screens-fonts-{code}-")
        try:
            shutil.copy(os.path.join(host_bin, "ODAMI.FNT"), work)
            command = [os.path.join(host_bin, "block_parent")] + [str(n) for n in FONT_BLOCKS] + \
                ["ODAMI.FNT", "@1", "@2", "@3", code]
            done = subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            path = os.path.join(work, "BLOCKS.BIN")
            if done.returncode != 0 or not os.path.isfile(path):
                problems.append(f"fonts {code}: ODAMI.FNT ended with {done.returncode}")
                continue
            data = _Read(path)
            starts = [sum(FONT_BLOCKS[:b]) for b in range(3)]
            for name, block, first, size, width, layout in sheets:
                glyphs = data[starts[block] + first:starts[block] + first + size]
                WriteSheet(os.path.join(target, f"{name}.png"), glyphs, width, layout)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return problems


def WriteSheet(path, glyphs, width, layout):
    """Glyphs of `width` x 16 (a line is width / 8 bytes) in cells one grey pixel apart:
    `layout` glyphs a row, or for a Hangul set (initial, vowel, final groups) one group
    a row. Ink is black, paper white."""
    size = width * 2
    if isinstance(layout, tuple):
        rows = [font_layout.PiecesPerGroup[k] for k in range(3) for _ in range(layout[k])]
    else:
        rows = [layout] * (len(glyphs) // size // layout)
    columns = max(rows)
    grey, ink, paper = b"\xa0\xa0\xa0", b"\x00\x00\x00", b"\xff\xff\xff"
    lines, index = [grey * (columns * (width + 1) + 1)], 0
    for count in rows:
        for y in range(16):
            line = bytearray(grey)
            for g in range(columns):
                if g < count:
                    at = (index + g) * size + y * (width // 8)
                    bits = int.from_bytes(glyphs[at:at + width // 8], "big")
                    line += b"".join(ink if bits >> (width - 1 - x) & 1 else paper for x in range(width))
                else:
                    line += grey * width
                line += grey
            lines.append(bytes(line))
        lines.append(grey * (columns * (width + 1) + 1))
        index += count
    png_writer.write_png_rgb_rows(path, columns * (width + 1) + 1, len(lines), lines)


def _RunOne(run, mode, work, target, host_bin, references):
    if run.fonts:
        shutil.copy(os.path.join(host_bin, "ODAMI.FNT"), work)
    if run.cnf_directory:
        os.mkdir(os.path.join(work, "O.CNF"))
    keys = WithDumps(run.keys) if references else run.keys
    command = [os.path.join(host_bin, "pcrun"), "--mode", str(mode), "--keys", keys]
    if run.end_screen:
        command += ["--screenshot", f"{run.end_screen}.png"]
        if references:
            command += ["--dump-video", f"{run.end_screen}.bin"]
    command += ["--", os.path.join(host_bin, "setup")]
    done = subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    problems = []
    if done.returncode != run.status:
        problems.append(f"{run.name}: setup ended with {done.returncode}, not {run.status}: "
                        f"{done.stderr.decode(errors='replace').strip()}")
    expected = Screens(run.keys) + ([run.end_screen] if run.end_screen else [])
    for screen in expected:
        for ending in [".png"] + ([".bin"] if references else []):
            source = os.path.join(work, screen + ending)
            if os.path.exists(source):
                shutil.move(source, os.path.join(target, screen + ending))
            else:
                problems.append(f"{run.name}: no {screen}{ending}")
    if run.name == "tour" and references:
        saved = os.path.join(work, "O.CNF")
        if os.path.isfile(saved):
            shutil.move(saved, os.path.join(target, "saved.cnf"))
        else:
            problems.append(f"{run.name}: no O.CNF saved")
    return problems


# ---- references ----------------------------------------------------------------------

def _Items(directory, golden):
    """{(adapter, screen, kind): path} of a rendered or a reference directory; kind is
    "picture", "video memory" or "saved file"."""
    endings = [(".png", "picture"), (".bin.gz" if golden else ".bin", "video memory"), (".cnf", "saved file")]
    items = {}
    for adapter in FOLDERS:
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
    parser.add_argument("action", choices=["demo", "check", "refresh"])
    parser.add_argument("out", nargs="?", help="demo: the folder for the pictures")
    parser.add_argument("--host-bin", default=HOST_BIN)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="screens-")
    try:
        problems = Render(scratch, args.host_bin, references=args.action != "demo")
        for p in problems:
            print(f"screens: {p}")
        if args.action == "demo":
            shutil.rmtree(args.out, ignore_errors=True)
            os.makedirs(args.out)
            for adapter, _, _ in ADAPTERS:
                for name in os.listdir(os.path.join(scratch, adapter)):
                    shutil.move(os.path.join(scratch, adapter, name), os.path.join(args.out, f"{adapter}-{name}"))
            print(f"demo screenshots: {args.out} ({len(os.listdir(args.out))} files)")
            return 1 if problems else 0
        if problems:
            return 1
        differences = Compare(scratch)
        by_screen = {}
        for (adapter, screen, kind), words in differences:
            by_screen.setdefault(f"{adapter}/{screen}", []).append(f"{kind} ({words})")
        for screen, what in by_screen.items():
            print(f"{screen}: {', '.join(what)}")
        rendered = _Items(scratch, False)
        screens = len({(a, s) for a, s, kind in rendered if kind != "saved file" and a != "fonts"})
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
        print(f"goldens: {screens} screens on {len(ADAPTERS)} adapters and {sheets} glyph sheets agree "
              "with their references")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
