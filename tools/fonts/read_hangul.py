"""A reading judge: Tesseract's Korean model reads each Hangul set and three references.

    make fonts-read          (installs the packages, then runs this)
    /usr/bin/python3 -m tools.fonts.read_hangul [--sets-dir DIR] [--out DIR] [--jobs N]

Not part of the build or of the tests. Every face draws the same two texts,
black on white, scaled 4x nearest-neighbour, one line an image, read with
`tesseract -l kor --psm 7`:

- the known syllables: the KS X 1001 syllables that the model can output at
  all (those of its character set), 20 a line, one blank column between cells;
- the prose: sample_text.txt (articles of the Constitution of the Republic of
  Korea), wrapped as the sample pages are, cells side by side as on screen.

The faces: sets 0, 1 and 2 composed from the bytes that ODAMI.FNT delivers
(hangul_sets.build_hangul_sets) with setup's group rules; GNU Unifont; Unifont
emboldened one pixel; NanumGothic drawn at 16 pixels without smoothing. ASCII
and the middle dot come from ODAMI.FNT's own sets in every face, so only the
Hangul differs.

A syllable is read when the read line, aligned with the true one (syllables
only, by edit distance), has it in its place. A misread syllable that differs
in one letter belongs to the confusion class "position, letter -> letter"
(a final read as none is a dropped final); others are "other" or "missed".
A class is particular to a face where emboldened Unifont reads those very
syllables right, and shared where it misreads them too (the model's doing).

Needs (Debian 12): tesseract-ocr, tesseract-ocr-kor, unifont, fonts-nanum,
python3-pil (for NanumGothic, under Debian's /usr/bin/python3).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from tools.fonts import font_layout
from tools.fonts import hangul_measures as measures
from tools.fonts import hangul_rules as rules
from tools.fonts import hangul_sets
from tools.fonts import reference_fonts
from tools.fonts.hangul_canvas import Canvas, Ink, Label, LatinGlyphs, SamplePaper, SpecialGlyphs
from tools.fonts.hangul_sheets import ReadText, TextSigns
from tools.pylib.png_writer import write_png_indexed

Here = os.path.dirname(os.path.abspath(__file__))

TessData = "/usr/share/tesseract-ocr/5/tessdata/kor.traineddata"
NanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
Packages = ("tesseract-ocr", "tesseract-ocr-kor", "unifont", "fonts-nanum", "python3-pil")

Faces = ("set0", "set1", "set2", "unifont", "unifont-bold", "nanum")
FaceNames = {
    "set0": "set 0 (굵은체)", "set1": "set 1 (세벌식체)", "set2": "set 2 (안상수체)",
    "unifont": "GNU Unifont", "unifont-bold": "Unifont emboldened one pixel",
    "nanum": "NanumGothic at 16 px, no smoothing",
}
Judge = "unifont-bold"
PerLine = 20
ProseCells = 20
Scale = 4
Margin = 6
Positions = ("initial", "vowel", "final")
Shown = 12
# The sentence of the sheet (--sheet): the constitution's first article, second clause.
Sentence = "대한민국의 주권은 국민에게 있고, 모든 권력은 국민으로부터 나온다."
SheetZoom = 3


def KnownSyllables(traineddata=TessData):
    """The KS X 1001 syllables in the model's character set, in code order."""
    work = tempfile.mkdtemp(prefix="kor-unicharset-")
    try:
        subprocess.run(["combine_tessdata", "-u", traineddata, os.path.join(work, "kor.")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(work, "kor.lstm-unicharset"), encoding="utf-8") as f:
            chars = {line.split(" ")[0] for line in f.read().splitlines()[1:]}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return [cp for cp in measures.KsSyllables() if chr(cp) in chars]


def SetFaces(directory):
    """{face: function code point -> 16 rows} for sets 0-2, from the delivered bytes."""
    data = hangul_sets.build_hangul_sets(directory)
    faces, at = {}, 0
    for layout in range(font_layout.HangulSetCount):
        pieces = {}
        for key in hangul_sets.PieceOrder(layout):
            pieces[key] = [data[at + 2 * r] << 8 | data[at + 2 * r + 1] for r in range(16)]
            at += font_layout.Glyph16Bytes
        faces["set%d" % layout] = (lambda p, l: lambda cp: rules.Compose(p, l, *rules.SyllableJamo(cp)))(pieces, layout)
    return faces


def NanumCells(font=NanumGothic, size=16):
    """{code point: 16 rows} of every syllable, one bit a pixel, placed by one offset
    for all so that they share a baseline and fit the cell."""
    from PIL import Image, ImageDraw, ImageFont
    face = ImageFont.truetype(font, size)
    drawn, top, bottom = {}, 99, -99
    for cp in range(rules.FirstSyllable, rules.FirstSyllable + rules.SyllableCount):
        image = Image.new("1", (24, 32), 0)
        ImageDraw.Draw(image).text((2, 4), chr(cp), font=face, fill=1)
        box = image.getbbox()
        if box:
            top, bottom = min(top, box[1]), max(bottom, box[3])
        drawn[cp] = image
    shift = top - (16 - (bottom - top)) // 2
    cells = {}
    for cp, image in drawn.items():
        rows = []
        for r in range(16):
            bits = 0
            for c in range(16):
                y = r + shift
                bits = bits << 1 | (1 if 0 <= y < 32 and image.getpixel((c + 2, y)) else 0)
            rows.append(bits)
        cells[cp] = rows
    return cells


def ReferenceFaces():
    faces = {}
    for source in ("unifont", "unifont-bold"):
        glyphs = reference_fonts.ReferenceSyllables(source)
        faces[source] = glyphs.__getitem__
    faces["nanum"] = NanumCells().__getitem__
    return faces


def Lines(known):
    """[(kind, text)]: the known syllables 20 a line, then the prose lines."""
    lines = [("known", "".join(chr(cp) for cp in known[i:i + PerLine])) for i in range(0, len(known), PerLine)]
    for paragraph in ReadText():
        line = ""
        for word in paragraph.split():
            trial = word if not line else line + " " + word
            if len(Syllables(trial)) > ProseCells and line:
                lines.append(("prose", line))
                trial = word
            line = trial
        if line:
            lines.append(("prose", line))
    return lines


def IsSyllable(ch):
    return rules.FirstSyllable <= ord(ch) < rules.FirstSyllable + rules.SyllableCount


def Syllables(text):
    return [ch for ch in text if IsSyllable(ch)]


def Cells(face, text, latin, special):
    """(width, rows) of each cell of a line: Hangul from the face, the rest from ODAMI.FNT."""
    cells = []
    for ch in text:
        if IsSyllable(ch):
            cells.append((16, face(ord(ch))))
        elif ch in TextSigns:
            cells.append((16, special[ord(TextSigns[ch]) - 0xE000]))
        else:
            cells.append((8, [row << 8 for row in latin.get(ord(ch), latin[0x3F])]))
    return cells


def Render(face, kind, text, latin, special, path):
    """One line as a PNG, black on white, scaled."""
    gap = 1 if kind == "known" else 0
    cells = Cells(face, text, latin, special)
    width = 2 * Margin + sum(w for w, _ in cells) + gap * (len(cells) - 1)
    height = 2 * Margin + 16
    pixels = [bytearray(width) for _ in range(height)]
    x = Margin
    for w, rows in cells:
        for r, bits in enumerate(rows):
            for c in range(w):
                if bits >> (15 - c) & 1:
                    pixels[Margin + r][x + c] = 1
        x += w + gap
    scaled = []
    for row in pixels:
        wide = bytes(v for v in row for _ in range(Scale))
        scaled += [wide] * Scale
    write_png_indexed(path, width * Scale, height * Scale, scaled, [(255, 255, 255), (0, 0, 0)])


def Sheet(faces, chosen, latin, special, path):
    """The sentence in every face, enlarged, one face a line."""
    step = (16 + 8) * SheetZoom
    width = 16 * SheetZoom + sum(w for w, _ in Cells(faces[chosen[0]], Sentence, latin, special)) * SheetZoom
    canvas = Canvas(width, len(chosen) * (step + 20) + 8, SamplePaper)
    y = 8
    for face in chosen:
        canvas.Text(8 * SheetZoom, y, FaceNames[face].split(" (")[0], 1, Label)
        x = 8 * SheetZoom
        for w, rows in Cells(faces[face], Sentence, latin, special):
            canvas.Cell(x, y + 20, [row >> (16 - w) for row in rows], SheetZoom, Ink, width=w)
            x += w * SheetZoom
        y += step + 20
    canvas.Save(path)


def Read(path):
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    out = subprocess.run(["tesseract", path, "stdout", "-l", "kor", "--psm", "7"], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return out.stdout.decode("utf-8", "replace").strip()


def Align(truth, read):
    """For each true syllable, the read syllable aligned with it (None: missed),
    by edit distance with unit costs."""
    n, m = len(truth), len(read)
    cost = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        cost[i][0] = i
    for j in range(m + 1):
        cost[0][j] = j
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            cost[i][j] = min(cost[i - 1][j - 1] + (truth[i - 1] != read[j - 1]),
                             cost[i - 1][j] + 1, cost[i][j - 1] + 1)
    out = [None] * n
    i, j = n, m
    while i and j:
        if cost[i][j] == cost[i - 1][j - 1] + (truth[i - 1] != read[j - 1]):
            out[i - 1] = read[j - 1]
            i, j = i - 1, j - 1
        elif cost[i][j] == cost[i - 1][j] + 1:
            i -= 1
        else:
            j -= 1
    return out


def Letters(ch):
    I, M, F = rules.SyllableJamo(ord(ch))
    return rules.InitialNames[I - 1], rules.VowelNames[M - 1], rules.FinalNames[F - 1] if F else "none"


def Confusion(truth, read):
    """The class of a misread syllable."""
    if read is None:
        return "missed"
    a, b = Letters(truth), Letters(read)
    differ = [k for k in range(3) if a[k] != b[k]]
    if len(differ) != 1:
        return "other"
    k = differ[0]
    return "%s %s→%s" % (Positions[k], a[k], b[k])


def Score(lines, readings):
    """{text kind: [(true syllable, read syllable or None)]} over all lines of one face."""
    out = {"known": [], "prose": []}
    for (kind, text), read in zip(lines, readings):
        truth = Syllables(text)
        out[kind] += list(zip(truth, Align(truth, Syllables(read))))
    return out


def Classes(pairs, judged):
    """{class: [true syllables]} of the misreads, split into (particular, shared) by
    whether the judge face read the same place right."""
    particular, shared = {}, {}
    for (truth, read), (_, judgeRead) in zip(pairs, judged):
        if read == truth:
            continue
        side = particular if judgeRead == truth else shared
        side.setdefault(Confusion(truth, read), []).append((truth, read))
    return particular, shared


def Share(pairs):
    return sum(t == r for t, r in pairs), len(pairs)


def Percent(pairs):
    right, total = Share(pairs)
    return "%.1f%% (%d of %d)" % (100 * right / max(1, total), right, total)


def ClassList(classes, limit=Shown):
    ranked = sorted(classes.items(), key=lambda item: (-len(item[1]), item[0]))
    parts = []
    for name, cases in ranked[:limit]:
        examples = " ".join(dict.fromkeys("%s→%s" % (t, r or "·") for t, r in cases))
        distinct = len({t for t, _ in cases})
        parts.append("%s: %d%s (%s)" % (name, len(cases), "" if distinct == len(cases) else ", %d distinct" % distinct,
                                         " ".join(examples.split()[:4])))
    if len(ranked) > limit:
        parts.append("%d more classes, %d syllables" % (len(ranked) - limit, sum(len(c) for _, c in ranked[limit:])))
    return parts


def Report(scores, versions):
    out = ["Read by tesseract %s, model kor %s." % (versions["tesseract"], versions["model"]), ""]
    out.append("| face | syllables the model knows | prose |")
    out.append("|------|---------------------------|-------|")
    for face in scores:
        out.append("| %s | %s | %s |" % (FaceNames[face], Percent(scores[face]["known"]), Percent(scores[face]["prose"])))
    for face in scores:
        if face == Judge:
            continue
        out += ["", "%s, confusions particular to it (%s reads them right) and shared with it:"
                % (FaceNames[face], FaceNames[Judge])]
        for kind in ("known", "prose"):
            particular, shared = Classes(scores[face][kind], scores[Judge][kind])
            label = "known syllables" if kind == "known" else "prose"
            for title, classes in (("particular", particular), ("shared", shared)):
                total = sum(len(c) for c in classes.values())
                out.append("- %s, %s (%d syllables): %s" % (label, title, total, "; ".join(ClassList(classes)) or "none"))
    return "\n".join(out) + "\n"


def Versions():
    tesseract = subprocess.run(["tesseract", "--version"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    first = tesseract.stdout.decode().split("\n")[0].split()
    packages = {}
    for name in Packages:
        query = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        packages[name] = query.stdout.decode() or "missing"
    return {"tesseract": first[-1] if first else "?", "model": packages["tesseract-ocr-kor"], "packages": packages}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sets-dir", default=hangul_sets.SetDir, help="folder of set0.txt .. set2.txt")
    parser.add_argument("--out", default=os.path.join(Here, "..", "..", "build", "fonts-read"),
                        help="folder for the line images, the readings and report.md")
    parser.add_argument("--faces", default=",".join(Faces))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--sheet", help="also draw the sentence of the sheet in every face into this PNG")
    args = parser.parse_args(argv)
    missing = [p for p in (reference_fonts.UnifontHex, NanumGothic, TessData) if not os.path.exists(p)]
    if missing or not shutil.which("tesseract"):
        sys.exit("read_hangul: missing %s; install the Debian packages %s (make fonts-read does)"
                 % (", ".join(missing) or "tesseract", " ".join(Packages)))
    faces = dict(SetFaces(args.sets_dir))
    faces.update(ReferenceFaces())
    chosen = [f for f in args.faces.split(",") if f]
    if Judge not in chosen:
        chosen.append(Judge)
    known = KnownSyllables()
    lines = Lines(known)
    latin, special = LatinGlyphs(), SpecialGlyphs()
    os.makedirs(args.out, exist_ok=True)
    if args.sheet:
        Sheet(faces, chosen, latin, special, args.sheet)
    jobs = []
    for face in chosen:
        folder = os.path.join(args.out, face)
        os.makedirs(folder, exist_ok=True)
        for n, (kind, text) in enumerate(lines):
            path = os.path.join(folder, "%s-%03d.png" % (kind, n))
            Render(faces[face], kind, text, latin, special, path)
            jobs.append(path)
    with ThreadPoolExecutor(args.jobs) as pool:
        readings = dict(zip(jobs, pool.map(Read, jobs)))
    scores, raw = {}, {}
    for face in chosen:
        folder = os.path.join(args.out, face)
        read = [readings[os.path.join(folder, "%s-%03d.png" % (kind, n))] for n, (kind, _) in enumerate(lines)]
        raw[face] = read
        scores[face] = Score(lines, read)
    versions = Versions()
    report = Report(scores, versions)
    with open(os.path.join(args.out, "readings.json"), "w", encoding="utf-8") as f:
        json.dump({"versions": versions, "lines": lines, "readings": raw}, f, ensure_ascii=False, indent=1)
    with open(os.path.join(args.out, "report.md"), "w", encoding="utf-8") as f:
        f.write(report)
    sys.stdout.write(report)


if __name__ == "__main__":
    main()
