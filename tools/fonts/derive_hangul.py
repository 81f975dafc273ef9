"""Derives Hangul set 0, the bold face, from GNU Unifont.

Not run by the build. It reads the installed Unifont, fits regular-weight
pieces of every variant group to the precomposed syllables that the group
choice rule sends to that group, turns them bold (bold_hangul.py) with the
pieces drawn by hand in tools/fonts/set0_drawn.txt kept as they are, adds the
further (old Hangul) pieces, and writes providers/fonts/hangul/set0.txt, which
the build reads. Sets 1 and 2 are drawn by draw_hangul.py.

Needs: unifont; optionally coinor-cbc, which solves the per-pixel fit exactly
(without it a majority fit, a little worse, is kept).

    python3 -m tools.fonts.derive_hangul [--no-solver] [--jobs N]
    python3 -m tools.fonts.derive_hangul --old-hangul-only   (after editing pieces by hand)
"""
import argparse
import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

from tools.fonts import bold_hangul
from tools.fonts import font_layout
from tools.fonts import hangul_rules as rules
from tools.fonts import hangul_sets
from tools.fonts import reference_fonts
from tools.fonts.hangul_rules import CellToInt, IntToCell

Here = os.path.dirname(os.path.abspath(__file__))

# Unifont's syllables are themselves built from a few piece variants, so a free
# per-pixel fit of regular-weight pieces reproduces them closely.
Source = "GNU Unifont 15, precomposed syllables U+AC00-U+D7A3 (package unifont), made bold"
DrawnPath = os.path.join(Here, "set0_drawn.txt")

Full = (1 << 256) - 1
FieldBytes = 5
_SpreadTable = str.maketrans({"0": "\x00" * FieldBytes, "1": "\x00" * (FieldBytes - 1) + "\x01"})


def PopCount(value):
    return bin(value).count("1")


def Spread(value):
    """Each of the 256 bits as its own 40-bit field, so per-pixel counts add as one integer."""
    return int.from_bytes(format(value, "0256b").translate(_SpreadTable).encode("latin-1"), "big")


def Fields(value):
    data = value.to_bytes(256 * FieldBytes, "big")
    return [int.from_bytes(data[FieldBytes * p:FieldBytes * (p + 1)], "big") for p in range(256)]


def Bit(p):
    return 1 << (255 - p)


class PieceFit:
    """Pieces of one layout fitted to a reference font's syllables."""

    def __init__(self, syllables, layout):
        self.layout = layout
        self.codes = sorted(syllables)
        self.ref = {cp: CellToInt(syllables[cp]) for cp in self.codes}
        self.uses = {cp: rules.Uses(layout, *rules.SyllableJamo(cp)) for cp in self.codes}
        # A syllable's score is 1 - errors / its ink, so an error costs 1 / ink.
        self.weight = {cp: round(1e6 / max(1, PopCount(self.ref[cp]))) for cp in self.codes}
        self.usedBy = {}
        for cp in self.codes:
            for key in self.uses[cp]:
                self.usedBy.setdefault(key, []).append(cp)
        self.pieces = {}

    def Others(self, cp, key):
        value = 0
        for other in self.uses[cp]:
            if other != key:
                value |= self.pieces[other]
        return value

    def Composed(self, cp):
        value = 0
        for key in self.uses[cp]:
            value |= self.pieces[key]
        return value

    def Score(self):
        scores = [1 - PopCount(self.Composed(cp) ^ self.ref[cp]) / max(1, PopCount(self.ref[cp])) for cp in self.codes]
        return sum(scores) / len(scores), sum(s >= 0.85 for s in scores) / len(scores)

    # Start: vowels first, from the pixels that are ink in most syllables that use
    # them; then finals and initials from what the vowels leave unexplained. The
    # vowel groups seen only after ㄱ and ㅋ start as copies of their sibling group,
    # else they would swallow the ㄱ that all their syllables share.
    def ResidualStart(self, threshold=0.8):
        row = rules.VariantTable[self.layout]
        narrow = {row[4]: row[5], row[6]: row[7]}
        narrow = {g: s for g, s in narrow.items() if g != s}
        keys = sorted(self.usedBy)
        self._FrequencyStart([k for k in keys if k[0] == 1 and k[1] not in narrow], threshold, ())
        for key in keys:
            if key[0] == 1 and key[1] in narrow:
                self.pieces[key] = self.pieces.get((1, narrow[key[1]], key[2]), 0)
        self._FrequencyStart([k for k in keys if k[0] == 2], threshold, (1,))
        self._FrequencyStart([k for k in keys if k[0] == 0], threshold, (1, 2))

    def _FrequencyStart(self, keys, threshold, explainedKinds):
        for key in keys:
            users = self.usedBy[key]
            total = 0
            for cp in users:
                explained = 0
                for other in self.uses[cp]:
                    if other != key and other[0] in explainedKinds:
                        explained |= self.pieces.get(other, 0)
                total += Spread(self.ref[cp] & ~explained)
            counts = Fields(total)
            self.pieces[key] = sum(Bit(p) for p in range(256) if counts[p] >= threshold * len(users))

    def MajorityRound(self):
        """Each piece's pixels set to the weighted majority of the syllables in which
        no other piece decides them; a tie keeps the pixel. Returns pieces changed."""
        changed = 0
        for key in sorted(self.usedBy):
            ink = paper = 0
            for cp in self.usedBy[key]:
                free = ~self.Others(cp, key) & Full
                ink += Spread(free & self.ref[cp]) * self.weight[cp]
                paper += Spread(free & ~self.ref[cp] & Full) * self.weight[cp]
            inkCounts, paperCounts = Fields(ink), Fields(paper)
            old = self.pieces[key]
            new = 0
            for p in range(256):
                if inkCounts[p] > paperCounts[p] or (inkCounts[p] == paperCounts[p] and old & Bit(p)):
                    new |= Bit(p)
            changed += new != old
            self.pieces[key] = new
        return changed

    def PixelError(self, p, pieces):
        error = 0
        for cp in self.codes:
            on = any(pieces[key] & Bit(p) for key in self.uses[cp])
            if on != bool(self.ref[cp] & Bit(p)):
                error += self.weight[cp]
        return error


def Reach(value, p):
    """How far pixel p lies from the ink of a cell (16 for a blank cell)."""
    r, c = p >> 4, p & 15
    distances = [((q >> 4) - r) ** 2 + ((q & 15) - c) ** 2 for q in range(256) if value & Bit(q)]
    return round(min(distances) ** 0.5) if distances else 16


# Pieces are ORed, so each pixel position is a separate problem: which pieces
# carry ink there. Solved exactly as a small integer program per pixel. Each
# inked piece pixel costs a token 1 + its distance from the piece's starting
# shape, far below any syllable error, so that of equally good answers the one
# that keeps a stroke in the piece it belongs to wins.
def SolvePixels(fit, start, jobs, seconds=60):
    solver = shutil.which("cbc")
    if not solver:
        return 0
    work = tempfile.mkdtemp(prefix="hangul-fit-")

    def Solve(p):
        active = {key for cp in fit.codes if fit.ref[cp] & Bit(p) for key in fit.uses[cp]}
        if not active:
            return p, set()
        ink, paper = {}, {}
        for cp in fit.codes:
            present = tuple(sorted(key for key in fit.uses[cp] if key in active))
            if present:
                side = ink if fit.ref[cp] & Bit(p) else paper
                side[present] = side.get(present, 0) + fit.weight[cp]
        name = {key: "x%d_%d_%d" % key for key in active}
        terms = ["+%d %s" % (1 + Reach(start[key], p), name[key]) for key in sorted(active)]
        terms += ["- %d y%d" % (w, i) for i, w in enumerate(ink.values())]
        terms += ["+ %d z%d" % (w, i) for i, w in enumerate(paper.values())]
        lines = ["Minimize", " cost: " + " ".join(terms), "Subject To"]
        for i, present in enumerate(ink):
            lines.append(" i%d: y%d - %s <= 0" % (i, i, " - ".join(name[k] for k in present)))
        n = 0
        for i, present in enumerate(paper):
            for key in present:
                lines.append(" p%d: z%d - %s >= 0" % (n, i, name[key]))
                n += 1
        lines.append("Bounds")
        lines += [" 0 <= y%d <= 1" % i for i in range(len(ink))]
        lines += [" 0 <= z%d <= 1" % i for i in range(len(paper))]
        lines += ["Binaries", " " + " ".join(name[k] for k in sorted(active)), "End"]
        model = os.path.join(work, "p%d.lp" % p)
        answer = os.path.join(work, "p%d.sol" % p)
        with open(model, "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([solver, model, "sec", str(seconds), "solve", "solu", answer],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if not os.path.exists(answer):
            return p, None
        byName = {v: k for k, v in name.items()}
        on = set()
        with open(answer) as f:
            status = f.readline()
            if "Infeasible" in status or "objective" not in status:
                return p, None
            for line in f:
                parts = line.replace("**", " ").split()
                if len(parts) >= 3 and parts[1] in byName and float(parts[2]) > 0.5:
                    on.add(byName[parts[1]])
        return p, on

    improved = 0
    with ThreadPoolExecutor(jobs) as pool:
        for p, on in pool.map(Solve, range(256)):
            if on is None:
                continue
            trial = {key: (value & ~Bit(p)) | (Bit(p) if key in on else 0) for key, value in fit.pieces.items()}
            if trial != fit.pieces and fit.PixelError(p, trial) <= fit.PixelError(p, fit.pieces):
                improved += 1
                fit.pieces = trial
    shutil.rmtree(work, ignore_errors=True)
    return improved


def PixelFit(fit, useSolver, jobs, log):
    fit.ResidualStart()
    start = dict(fit.pieces)
    log("  start: mean %.4f, >=85%% %.4f" % fit.Score())
    for n in range(8):
        if not fit.MajorityRound():
            break
    log("  majority fit: mean %.4f, >=85%% %.4f" % fit.Score())
    if useSolver:
        if SolvePixels(fit, start, jobs):
            log("  exact per-pixel fit: mean %.4f, >=85%% %.4f" % fit.Score())
        elif not shutil.which("cbc"):
            log("  cbc not found: keeping the majority fit")


# Further (old Hangul) letters, built in each group from a modern letter of the
# same group so that they sit and weigh like their neighbours:
#   ㅿ from ㅅ (base closed), ㆁ from ㅇ (a tick on top), ㆆ from ㅎ (top stroke
#   removed), ㅥ from two narrowed ㄴ (a final from the ㄴ of ㄵ), ㆍ a dot
#   where ㅡ has its bar, ㆎ a dot in place of the bar of ㅢ.
def _Box(rows):
    used = [r for r in range(16) if rows[r]]
    if not used:
        return None
    cols = [c for c in range(16) if any(rows[r] >> (15 - c) & 1 for r in used)]
    return used[0], used[-1], cols[0], cols[-1]


def _Get(rows, r, c):
    return 0 <= r < 16 and 0 <= c < 16 and rows[r] >> (15 - c) & 1


def _Set(rows, r, c):
    if 0 <= r < 16 and 0 <= c < 16:
        rows[r] |= 1 << (15 - c)


def _StrokeWidth(rows):
    """The shortest horizontal run of ink: the pen's width."""
    runs = []
    for row in rows:
        run = 0
        for c in range(17):
            if c < 16 and row >> (15 - c) & 1:
                run += 1
            elif run:
                runs.append(run)
                run = 0
    return max(1, min(runs)) if runs else 1


def ClosedSiot(siot):
    rows = list(siot)
    box = _Box(rows)
    if not box:
        return rows
    top, bottom, _, _ = box
    pen = _StrokeWidth(rows)
    span = [c for r in range(max(top, bottom - pen), bottom + 1) for c in range(16) if _Get(rows, r, c)]
    for r in range(bottom - pen + 1, bottom + 1):
        for c in range(min(span), max(span) + 1):
            _Set(rows, r, c)
    return rows


def TickedIeung(ieung):
    rows = list(ieung)
    box = _Box(rows)
    if not box:
        return rows
    top, bottom, left, right = box
    pen = _StrokeWidth(rows)
    tick = 2 if bottom - top >= 5 else 1
    while top < tick and bottom < 15:
        rows = [0] + rows[:15]
        top, bottom = top + 1, bottom + 1
    if top < tick:
        rows = [0] * (tick - top) + rows[:16 - (tick - top)]
        top = tick
    centre = (left + right + 1 - pen) // 2
    for r in range(top - tick, top):
        for c in range(centre, centre + pen):
            _Set(rows, r, c)
    return rows


def OpenHieut(hieut):
    rows = list(hieut)
    box = _Box(rows)
    if not box:
        return rows
    top, bottom, _, _ = box

    # The long bar is the row with the most ink; whatever lies above it is the
    # top stroke.
    bar = max(range(top, bottom + 1), key=lambda r: (bin(rows[r]).count("1"), -r))
    for r in range(top, bar):
        rows[r] = 0
    return rows


def _NarrowColumns(rows, left, right, width):
    """Drops repeated columns (the run of a bar) until the letter is width wide."""
    cols = [sum((rows[r] >> (15 - c) & 1) << r for r in range(16)) for c in range(left, right + 1)]
    while len(cols) > width:
        runs = [i for i in range(1, len(cols)) if cols[i] == cols[i - 1]]
        if not runs:
            break
        del cols[runs[len(runs) // 2]]
    return cols


def _MainStroke(rows):
    """The largest 8-connected stroke of a one-stroke letter, without specks that
    a fit may have left beside it."""
    pixels = {(r, c) for r in range(16) for c in range(16) if _Get(rows, r, c)}
    best = set()
    while pixels:
        stack = [pixels.pop()]
        stroke = set(stack)
        while stack:
            r, c = stack.pop()
            for n in ((r + dr, c + dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1)):
                if n in pixels:
                    pixels.discard(n)
                    stroke.add(n)
                    stack.append(n)
        if len(stroke) > len(best):
            best = stroke
    out = [0] * 16
    for r, c in best:
        _Set(out, r, c)
    return out


def DoubleNieun(nieun):
    nieun = _MainStroke(nieun)
    box = _Box(nieun)
    if not box:
        return list(nieun)
    _, _, left, right = box
    width = right - left + 1
    half = max(1, (width - 1) // 2)
    cols = _NarrowColumns(nieun, left, right, half)
    rows = [0] * 16
    for start in (left, right + 1 - len(cols)):
        for i, col in enumerate(cols):
            for r in range(16):
                if col >> r & 1:
                    _Set(rows, r, start + i)
    return rows


def NieunPair(nieunJieut):
    """ㅥ from ㄵ: its narrow ㄴ repeated where the ㅈ begins."""
    rows = list(nieunJieut)
    box = _Box(rows)
    if not box:
        return rows
    _, _, left, right = box
    column = lambda c: any(_Get(rows, r, c) for r in range(16))
    end = left
    while end <= right and column(end):
        end += 1
    start = end
    while start <= right and not column(start):
        start += 1
    if start > right:
        return DoubleNieun(rows)
    mask = sum(1 << (15 - c) for c in range(left, end))
    nieun = [row & mask for row in rows]
    return [row | (row >> (start - left) if start >= left else 0) for row in nieun]


def _Dot(rows, centreRow, centreCol, size):
    for r in range(centreRow - size // 2, centreRow - size // 2 + size):
        for c in range(centreCol - size // 2, centreCol - size // 2 + size):
            _Set(rows, r, c)


def _BarDot(rows, bar):
    """Replaces the bar pixels with a dot at their middle."""
    if not bar:
        return rows
    barRows = sorted({p[0] for p in bar})
    size = max(2, len(barRows))
    centreCol = (min(p[1] for p in bar) + max(p[1] for p in bar) + 1) // 2
    centreRow = (barRows[0] + barRows[-1] + 1) // 2
    for r, c in bar:
        rows[r] &= ~(1 << (15 - c))
    _Dot(rows, centreRow, centreCol, size)
    return rows


def AraeA(eu):
    rows = list(eu)
    return _BarDot(rows, [(r, c) for r in range(16) for c in range(16) if _Get(rows, r, c)])


def AraeAe(ui):
    rows = list(ui)
    box = _Box(rows)
    if not box:
        return rows
    top, bottom, _, _ = box
    height = bottom - top + 1
    stem = [c for c in range(16) if sum(_Get(rows, r, c) for r in range(16)) >= 0.6 * height]
    if not stem:
        return rows
    bar = [(r, c) for r in range(16) for c in range(stem[0]) if _Get(rows, r, c)]
    return _BarDot(rows, bar)


def AddOldHangul(pieces, layout):
    counts = font_layout.GroupCounts[layout]
    for g in range(counts[0]):
        piece = lambda n: IntToCell(pieces[(0, g, n)])
        for n, rows in ((19, ClosedSiot(piece(9))), (20, TickedIeung(piece(11))),
                        (21, OpenHieut(piece(18))), (22, DoubleNieun(piece(2)))):
            pieces[(0, g, n)] = CellToInt(rows)
    for g in range(counts[1]):
        pieces[(1, g, 21)] = CellToInt(AraeA(IntToCell(pieces[(1, g, 18)])))
        pieces[(1, g, 22)] = CellToInt(AraeAe(IntToCell(pieces[(1, g, 19)])))
    for g in range(counts[2]):
        piece = lambda n: IntToCell(pieces[(2, g, n)])
        for n, rows in ((27, ClosedSiot(piece(18))), (28, TickedIeung(piece(20))),
                        (29, OpenHieut(piece(26))), (30, NieunPair(piece(4)))):
            pieces[(2, g, n)] = CellToInt(rows)


def GroupDescription(layout, kind, group):
    """Which syllable shapes the choice rule sends to a group, in words."""
    shapes = {}
    for M in range(1, 22):
        for hasFinal in ((True,) if kind == 2 else (False, True)):
            for I in (1, 3):
                g = rules.Groups(layout, I, M, 1 if hasFinal else 0)[kind]
                if g == group:
                    label = ""
                    if kind == 1:
                        final = 1 if hasFinal else 0
                        if rules.Groups(layout, 1, M, final)[1] == rules.Groups(layout, 3, M, final)[1]:
                            label = "after any initial"
                        else:
                            label = "after ㄱ ㅋ" if I == 1 else "after other initials"
                    shapes.setdefault((label, hasFinal), []).append(rules.VowelNames[M - 1])
    parts = []
    for (label, hasFinal), vowels in sorted(shapes.items(), key=lambda item: (item[0][1], item[0][0])):
        vowels = "".join(dict.fromkeys(vowels))
        if kind == 1:
            parts.append("%s, %s" % (label, "with final" if hasFinal else "no final"))
        elif kind == 2:
            parts.append("under %s" % " ".join(vowels))
        else:
            parts.append("%s, %s" % (" ".join(vowels), "with final" if hasFinal else "no final"))
    return "; ".join(dict.fromkeys(parts))


def WriteSet(path, layout, pieces, about):
    """Writes a set file; about: the comment lines that say where the pieces come from."""
    lines = ["; Hangul set %d: %d initial, %d vowel and %d final groups." % ((layout,) + font_layout.GroupCounts[layout])]
    lines += ["; " + line for line in about]
    lines.append("; Each piece: a label line, then 16 rows of '#' (ink) and '.'.")
    current = None
    for key in hangul_sets.PieceOrder(layout):
        if key[:2] != current:
            current = key[:2]
            lines += ["", "; %s group %d: %s" % (font_layout.Kinds[key[0]], key[1], GroupDescription(layout, *key[:2]))]
        lines.append("")
        lines += hangul_sets.FormatPiece(key, IntToCell(pieces[key]), rules.PieceNames[key[0]][key[2]])
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


About = [
    "Fitted to %s" % Source,
    "by tools/fonts/derive_hangul.py and bold_hangul.py; the pieces of",
    "tools/fonts/set0_drawn.txt are drawn by hand; pieces 19-22 (initial), 21-22 (vowel)",
    "and 27-30 (final) are old Hangul letters built from modern ones of the same group.",
]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--no-solver", action="store_true", help="keep the majority fit, do not run cbc")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--old-hangul-only", action="store_true",
                        help="keep the modern pieces of set0.txt, rebuild only the old Hangul ones")
    parser.add_argument("--out-dir", default=hangul_sets.SetDir)
    args = parser.parse_args(argv)
    log = lambda text: print(text, flush=True)
    path = os.path.join(args.out_dir, hangul_sets.SetFiles[0])
    if args.old_hangul_only:
        pieces = {k: CellToInt(v) for k, v in hangul_sets.ReadSet(0, args.out_dir).items()}
    else:
        log("set 0: per-pixel fit to Unifont")
        reference = reference_fonts.ReferenceSyllables("unifont")
        fit = PieceFit(reference, 0)
        PixelFit(fit, not args.no_solver, args.jobs, log)
        with open(DrawnPath, encoding="utf-8") as f:
            drawn = dict(hangul_sets.ParsePieces(f.read(), DrawnPath))
        bold = bold_hangul.BoldSearch({k: IntToCell(v) for k, v in fit.pieces.items()}, 0, reference, drawn, log)
        bold = bold_hangul.ClearLeftColumn(bold.Run(), 0, fixed=drawn)
        pieces = {k: CellToInt(v) for k, v in bold.items()}
    AddOldHangul(pieces, 0)
    os.makedirs(args.out_dir, exist_ok=True)
    WriteSet(path, 0, pieces, About)
    log("  wrote " + os.path.relpath(path))


if __name__ == "__main__":
    main()
