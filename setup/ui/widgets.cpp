// Keys, pop-up boxes, label columns, list choosers and the help line.
#include "setup/ui/widgets.h"

#include "platform/libc/text.h"
#include "setup/core/config_record.h"
#include "setup/raster/hangul_text.h"
#include "setup/raster/johab.h"
#include "setup/raster/raster.h"

int16_t highlightWidth;
FarPtr statusBox;
NoMemoryHandler noMemoryForBox;

namespace {

constexpr JohabText ModemHelp = ToJohab(u8"쓰는 분의 모뎀에 맞도록 값을 정하고 초기화 명령을 넣습니다.");
constexpr JohabText FileHelp = ToJohab(u8"파일 올리기, 받기의 목록과, 모든 값을 지정한 후에 끝냅니다.");
constexpr JohabText MiscHelp = ToJohab(u8"자신이 사용 할 지판과 글자꼴, 그리고 상대방 한글을 지정합니다.");
constexpr JohabText ColourHelp = ToJohab(u8"자신이 좋아하는 색으로 화면색상을 바꾼다 ");
static_assert(ModemHelp.length == 59 && FileHelp.length == 59);
static_assert(MiscHelp.length == 62 && ColourHelp.length == 41);

// The BIOS tick count, advanced by the timer interrupt about 18.2 times a second.
constexpr FarPtr BiosTickCount = BiosDataAt(bios_data::TickCount);

// The help line's box, and the top line of the help text inside its frame.
constexpr int16_t StatusColumn = 3, StatusRow = 80, StatusWidth = 74, StatusHeight = 8;
constexpr int16_t HelpY = 328;

// Where ChooseFromList puts its box, labels and bar; the bar fits inside the frame.
constexpr int16_t ListColumn = 29, ListRow = 18, ListWidth = 15;
constexpr int16_t ListLabelX = 240, ListBarX = 234, ListY = 74, ListBarWidth = 116;
static_assert(ListLabelX / 8 + ListLabelRoom <= ListColumn + ListWidth - 1, "the labels end before the frame's column");

constexpr int16_t CellHeight = 16;

bool IsOpen(FarPtr box) { return box.seg != 0; }

}  // namespace

const char* const HelpTexts[4] = {ModemHelp.text, FileHelp.text, MiscHelp.text, ColourHelp.text};

int16_t KeyCode(uint16_t biosKeyWord) {
  uint8_t ascii = static_cast<uint8_t>(biosKeyWord);
  return static_cast<int16_t>(ascii != 0 ? ascii : 0x100 | biosKeyWord >> 8);
}

int16_t ReadKey() { return KeyCode(BiosReadKey()); }

int16_t KeyPressed() {
  uint16_t word;
  if (!BiosKeyAvailable(&word)) return 0;
  return word == 0 ? -1 : static_cast<int16_t>(word);
}

void BusyDelay(int16_t count) {
  uint16_t steps = static_cast<uint16_t>(count * 200);
  if (steps != 0) Spin(steps);  // Spin(0) would mean 65,536
}

void WaitTicksUnlessKey(uint16_t ticks) {
  uint16_t start = FarPeek16(BiosTickCount);
  while (KeyPressed() == 0 && static_cast<uint16_t>(FarPeek16(BiosTickCount) - start) < ticks) BusyDelay(1);
}

FarPtr OpenBox(int16_t column, int16_t row, int16_t width, int16_t height) {
  // The save area reaches one column past the right shadow band and three row units
  // below the box, so the shadow is always inside what CloseBox puts back.
  uint16_t bytes = static_cast<uint16_t>((width + 2) * (height + 3) * 4 + 4);
  uint16_t segment = DosAllocate(static_cast<uint16_t>((bytes + 15u) / 16u));
  if (segment == 0) noMemoryForBox();
  FarPtr buffer = MakeFar(segment, 0);
  SaveRect(column, row, width + 2, height + 3, buffer);

  // A checkerboard of ink in either polarity: the low byte goes to the even lines.
  auto shadow = [](int16_t c, int16_t y) {
    if (InverseVideo != 0)
      AndCellPattern(c, y, 0x55AA);
    else
      OrCellPattern(c, y, 0xAA55);
  };
  // The bottom band: the cells at line (row + height - 2) * 4 reach 8 lines into the
  // box, which is cleared next, so only their lower halves, below it, are drawn (8 lines
  // on from the cells' tops, with the same pattern bytes). A box of one row unit gets the
  // same band: its whole cells would reach above it, where CloseBox puts nothing back.
  auto bottom = static_cast<int16_t>((row + height) * 4);
  for (int16_t i = 1; i < width; ++i) {
    if (InverseVideo != 0)
      AndHalfCellPattern(column + i, bottom, 0x55AA);
    else
      OrHalfCellPattern(column + i, bottom, 0xAA55);
  }
  // The right band: the cells at lines (row + i - 1) * 4 for i = 3 .. height - 1 overlap
  // four deep, and the pattern sets the same bits in a line whichever cell reaches it,
  // so cells 16 lines apart, the last one ending on the band's last line, give the same
  // screen in a quarter of the accesses.
  if (height > 3) {
    auto top = static_cast<int16_t>((row + 2) * 4), last = static_cast<int16_t>((row + height - 2) * 4);
    for (int16_t y = top; y < last; y = static_cast<int16_t>(y + 16)) shadow(column + width, y);
    shadow(column + width, last);
  }

  // The box cleared to the background: only the lines that the save area shows with
  // more than background (the shadow lies outside the box).
  ClearSavedCells(column, row, width, height, buffer);
  DrawRect(column * 8, row * 4, column * 8 + width * 8 - 1, row * 4 + height * 4 - 1);
  return buffer;
}

void CloseBox(int16_t column, int16_t row, FarPtr buffer) {
  RestoreRect(column, row, buffer);
  DosFree(buffer.seg);
}

void DrawLabelColumn(int16_t x, int16_t y, int16_t count, const char* labels) {
  for (int16_t i = 0; i < count; ++i) RedrawText(x, y + CellHeight * i, labels + LabelSlotSize * i, x, nullptr);
}

int16_t MoveInList(int16_t key, int16_t entry, int16_t count) {
  switch (key) {
    case Key::Space:
    case Key::Right:
    case Key::Down: return entry == count ? 1 : entry + 1;
    case Key::Up:
    case Key::Left: return entry == 1 ? count : entry - 1;
    case Key::Home:
    case Key::PgUp: return 1;
    case Key::End:
    case Key::PgDn: return count;
    default: return 0;
  }
}

int16_t ListNavigate(int16_t x, int16_t y, int16_t start, int16_t count) {
  auto barLine = [y](int16_t entry) { return static_cast<int16_t>(y + CellHeight * (entry - 1)); };
  int16_t entry = start;
  HighlightSpan(x, barLine(entry), highlightWidth);
  for (;;) {
    int16_t key = ReadKey();
    if (key == Key::Enter) return entry;
    if (key == Key::Esc) return Key::Esc;
    int16_t next = MoveInList(key, entry, count);
    if (next == 0) continue;
    // Two XORs move the bar; on the same entry they cancel out.
    HighlightSpan(x, barLine(entry), highlightWidth);
    HighlightSpan(x, barLine(next), highlightWidth);
    entry = next;
  }
}

int16_t ChooseFromList(const char* labels, int16_t current, int16_t count) {
  highlightWidth = ListBarWidth;
  // A value that lies outside the list (read from a file) starts the bar on the first entry.
  int16_t start = ListIndexOrNone(current, count) < 0 ? 1 : current + 1;
  FarPtr box = OpenBox(ListColumn, ListRow, ListWidth, 4 * count + 1);
  DrawLabelColumn(ListLabelX, ListY, count, labels);
  int16_t result = ListNavigate(ListBarX, ListY, start, count);
  CloseBox(ListColumn, ListRow, box);
  return result == Key::Esc || result == 0 ? -1 : result - 1;
}

namespace {

// The help text the help line shows (-1: none, its band is background), so that the
// next one redraws only the cells that differ.
int16_t shownHelp = -1;

// Where help text k stands: centred on the 80-column screen.
int16_t HelpX(int16_t k) {
  uint16_t length = TextLength(HelpTexts[k]);
  return static_cast<int16_t>(((80 - length) >> 1) * 8);
}

}  // namespace

void StatusLine(int16_t k) {
  if (k == -1) {
    if (!IsOpen(statusBox)) {
      statusBox = OpenBox(StatusColumn, StatusRow, StatusWidth, StatusHeight);
      shownHelp = -1;
    }
  } else if (k == 999) {
    if (IsOpen(statusBox)) CloseBox(StatusColumn, StatusRow, statusBox);
    statusBox = FarPtr{};
  } else if (k >= 0 && k <= 3 && IsOpen(statusBox)) {
    // As clearing the band inside the frame (columns 5 to 74, lines 328 to 343) and
    // drawing the text: the band holds nothing but the help text shown.
    if (shownHelp < 0)
      RedrawText(HelpX(k), HelpY, HelpTexts[k], 0, nullptr);
    else
      RedrawText(HelpX(k), HelpY, HelpTexts[k], HelpX(shownHelp), HelpTexts[shownHelp]);
    shownHelp = k;
  }
}
