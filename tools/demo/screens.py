"""setup's screens on three adapters, the scripted tour of every menu and dialog
(tour.keys) and the text-mode messages, as pcrun pictures and video dumps; and the
glyph sets ODAMI.FNT stores, as sheets with one pixel a bit.

  python3 -m tools.demo.screens OUT    the screens' pictures, for people to look at (make demo)

The golden check renders through Render here and compares with its references in
tests/goldens/ (tests/golden_screens.py: make test, make goldens).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from tools.fonts import font_layout
from tools.pylib import png_writer

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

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
            with open(path, "rb") as f:
                data = f.read()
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="the folder for the pictures")
    parser.add_argument("--host-bin", default=HOST_BIN)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="screens-")
    try:
        problems = Render(scratch, args.host_bin, references=False)
        for p in problems:
            print(f"screens: {p}")
        shutil.rmtree(args.out, ignore_errors=True)
        os.makedirs(args.out)
        for adapter, _, _ in ADAPTERS:
            for name in os.listdir(os.path.join(scratch, adapter)):
                shutil.move(os.path.join(scratch, adapter, name), os.path.join(args.out, f"{adapter}-{name}"))
        print(f"demo screenshots: {args.out} ({len(os.listdir(args.out))} files)")
        return 1 if problems else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
