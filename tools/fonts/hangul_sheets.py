"""PNG sheets of the three Hangul piece sets and a sample page of setup's texts.

    python3 -m tools.fonts.hangul_sheets [--out-dir docs/fonts]

Writes hangul-set0.png .. hangul-set2.png (every piece, one row a variant
group, old Hangul pieces on yellow), hangul-sample.png (setup's own texts,
mixed Korean and ASCII) and hangul-text-set0.png .. hangul-text-set2.png (a
page of running text, sample_text.txt, and the hardest syllables), all
composed through the renderer's decode and group rules.
"""
import argparse
import os

from tools.fonts import font_layout
from tools.fonts import hangul_rules as rules
from tools.fonts import hangul_sets
from tools.fonts.hangul_canvas import Canvas, DrawText, ToJohab, SpecialGlyphs, CellPaper, OldPaper, Ink, Label, SamplePaper

Here = os.path.dirname(os.path.abspath(__file__))

DocsDir = os.path.normpath(os.path.join(Here, "..", "..", "docs", "fonts"))

# Texts that setup shows, as it stores them; \ue028 is special glyph 40.
SampleLines = [
    "오다미  꾸밈이",
    "네째 고개  세째 마당",
    "모 뎀     파 일     기 타     브 가",
    "쓰는 분의 모뎀에 맞도록 값을 정하고 초기화 명령을 넣습니다.",
    "파일 올리기, 받기의 목록과, 모든 값을 지정한 후에 끝냅니다.",
    "자신이 사용 할 지판과 글자꼴, 그리고 상대방 한글을 지정합니다.",
    "자신이 좋아하는 색으로 화면색상을 바꾼다 ",
    " 사용   포트  전송   속도  패리티 비트  데이터 비트  정지   비트",
    " 정지신호 \ue028  엮어걸기 \ue028  전화끊기 \ue028",
    "글쇠 지연 속도는 ? (1 - 9999, 0은 자동시간 측정)",
    "보내기 프로토콜 명령은? (%P : 통신단자, %S : 속도, %F :파일)",
    " 짝수 (Even)  홀수 ( Odd)  없음 (None)   두벌식 자판  세벌 NO-Sft",
    " <CR>로 동작   CR을 붙인다   KS5601 완성형   옛 KS  조합형",
    "포트      속도      패리티       전화방식    데이터    정  지",
]

Zoom = 2
Gap = 4
LabelWidth = 88

TextPath = os.path.join(Here, "sample_text.txt")
# Syllables that pack the most into one cell: compound vowels under double
# initials, double and compound finals.
HardSyllables = "뷁 꿹 쐈 읊 닭 흙 뛰었다 괜찮다 읽었습니다"
# Signs of the text that have no ASCII form: the middle dot is special glyph 122.
TextSigns = {"·": "\ue07a"}
PageCells = 39


def PieceSheet(layout, pieces, path):
    counts = font_layout.GroupCounts[layout]
    step = 16 * Zoom + Gap
    columns = max(font_layout.PiecesPerGroup)
    width = LabelWidth + columns * step + Gap
    height = 28 + sum(counts) * step + 3 * (20 + step // 2)
    canvas = Canvas(width, height)
    canvas.Text(Gap, 4, "Hangul set %d: %d x %d x %d groups; old Hangul pieces on yellow"
                % ((layout,) + counts), 1, Ink)
    y = 28
    for kind in range(3):
        canvas.Text(Gap, y, font_layout.Kinds[kind] + "s", 1, Label)
        for n in range(font_layout.PiecesPerGroup[kind]):
            canvas.Text(LabelWidth + n * step + (8 if n < 10 else 0), y, str(n), 1, Label)
        y += 20
        for group in range(counts[kind]):
            canvas.Text(Gap, y + 8, "%s %d" % (font_layout.Kinds[kind][:7], group), 1, Label)
            for n in range(font_layout.PiecesPerGroup[kind]):
                paper = OldPaper if n >= rules.ModernCounts[kind] else CellPaper
                canvas.Cell(LabelWidth + n * step, y, pieces[(kind, group, n)], Zoom, Ink, paper=paper)
            y += step
        y += step // 2
    canvas.Save(path)


def SamplePage(sets, path):
    special = SpecialGlyphs()
    lineHeight = 20
    blockHeight = 24 + len(SampleLines) * lineHeight
    canvas = Canvas(640 * Zoom, (blockHeight * font_layout.HangulSetCount + 8) * Zoom, SamplePaper)
    y = 4 * Zoom
    for layout in range(font_layout.HangulSetCount):
        canvas.Text(8 * Zoom, y, "Hangul set %d (%d x %d x %d)" % ((layout,) + font_layout.GroupCounts[layout]), Zoom, Label)
        y += 24 * Zoom
        for line in SampleLines:
            DrawText(canvas, 8 * Zoom, y, ToJohab(line), sets[layout], layout, Zoom, Ink, special)
            y += lineHeight * Zoom
    canvas.Save(path)


def ReadText(path=TextPath):
    """The paragraphs of the sample text (comment lines left out)."""
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f if not line.startswith(";")]
    return [p for p in " ".join(line or "\n" for line in lines).split("\n") if p.strip()]


def Width(text):
    return sum(1 if ord(ch) < 0x80 else 2 for ch in text)


def Wrap(paragraph, cells=PageCells):
    """Lines of at most `cells` half-width cells, broken between words."""
    lines, line = [], ""
    for word in paragraph.split():
        trial = word if not line else line + " " + word
        if Width(trial) > 2 * cells and line:
            lines.append(line)
            trial = word
        line = trial
    return lines + [line] if line else lines


def TextPage(layout, pieces, path):
    special = SpecialGlyphs()
    # Out-of-square finals reach the cell's last row: a little leading between lines.
    lineHeight = 20
    lines = [line for paragraph in ReadText() for line in Wrap(paragraph) + [""]] + [HardSyllables]
    canvas = Canvas(640 * Zoom, (32 + len(lines) * lineHeight + 8) * Zoom, SamplePaper)
    canvas.Text(8 * Zoom, 4 * Zoom, "Hangul set %d (%d x %d x %d)" % ((layout,) + font_layout.GroupCounts[layout]), Zoom, Label)
    y = 32 * Zoom
    for line in lines:
        for sign, code in TextSigns.items():
            line = line.replace(sign, code)
        DrawText(canvas, 8 * Zoom, y, ToJohab(line), pieces, layout, Zoom, Ink, special)
        y += lineHeight * Zoom
    canvas.Save(path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out-dir", default=DocsDir)
    args = parser.parse_args(argv)
    os.makedirs(args.out_dir, exist_ok=True)
    sets = [hangul_sets.ReadSet(layout) for layout in range(font_layout.HangulSetCount)]
    for layout in range(font_layout.HangulSetCount):
        PieceSheet(layout, sets[layout], os.path.join(args.out_dir, "hangul-set%d.png" % layout))
    SamplePage(sets, os.path.join(args.out_dir, "hangul-sample.png"))
    for layout in range(font_layout.HangulSetCount):
        TextPage(layout, sets[layout], os.path.join(args.out_dir, "hangul-text-set%d.png" % layout))


if __name__ == "__main__":
    main()
