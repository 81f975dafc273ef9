// The main screen and the pull-down loop. One pull-down is always open; Left and
// Right close it and open its neighbour, Enter runs the item's editor inside it.
#include "setup/menus/menus.h"

#include "platform/libc/text.h"
#include "platform/pc.h"
#include "setup/core/config_record.h"
#include "setup/menus/editors.h"
#include "setup/menus/setting_rows.h"
#include "setup/raster/hangul_text.h"
#include "setup/raster/raster.h"
#include "setup/ui/widgets.h"

int16_t currentMenu;
int16_t menuCursor[4];

namespace {

constexpr int16_t MenuCount = 4;
constexpr int16_t BoxRow = 4;    // row unit of every pull-down's top, just over the rule
constexpr int16_t ItemTop = 18;  // line of the first label and of item 1's bar
constexpr int16_t ItemHeight = 16;

struct PullDown {
  const char* title;
  const char* paddedTitle;  // the title with a blank either side: covers its highlight
  const char* labels;
  int16_t titleX;
  uint8_t boxWidth;
  uint8_t items;
  uint8_t barWidth;
};

constexpr PullDown PullDowns[MenuCount] = {
    {u8"모 뎀"_johab, u8" 모 뎀 "_johab, MenuLabelSlots[0], 32, 15, MenuItemCounts[0], 116},
    {u8"파 일"_johab, u8" 파 일 "_johab, MenuLabelSlots[1], 112, 16, MenuItemCounts[1], 124},
    {u8"기 타"_johab, u8" 기 타 "_johab, MenuLabelSlots[2], 192, 15, MenuItemCounts[2], 116},
    {u8"브 가"_johab, u8" 브 가 "_johab, MenuLabelSlots[3], 272, 15, MenuItemCounts[3], 116},
};

// Drawn at (536, 0) inside the 14 inverted cells at the bar's right end.
constexpr const char* Caption = u8"꾸밈이 4.3판"_johab;
static_assert(labels::Length(Caption) <= 12, "one cell a byte, twelve cells");

// The top 20 lines: the title bar, its rule and the lines under it, 80 columns by
// 5 row units behind the two header words.
constexpr uint16_t TitleSaveBytes = 4 + 80 * 5 * 4;

// The summary's panels (one a menu but the colour menu), each its lines and the rule
// below them; the lines, where they are drawn and, from the setting rows, what they show.
constexpr int16_t PanelCount = 3;
constexpr int16_t PanelRuleY[PanelCount] = {216, 264, 312};
struct SummaryLineAt {
  int16_t panel, x, y;
};
constexpr SummaryLineAt SummaryLines[SummaryLineCount] = {
    {0, 32, 176}, {0, 64, 192}, {1, 64, 224}, {1, 64, 240}, {2, 64, 288}};

// The lines as they were drawn last, so that showing a panel again redraws only the
// cells that changed, each as PrintText formats it. Not drawn since the summary
// frame: the panel's rows are background.
char shownLines[SummaryLineCount][PrintTextSize];
bool panelShown[PanelCount];

// The label of a list field's value, or "" when the value lies outside the list.
const char* LabelOrBlank(const MenuItem& item) {
  int16_t index = ListIndexOrNone(FieldValue(item), item.size);
  return index < 0 ? "" : item.text + LabelSlotSize * index;
}

constexpr uint16_t FieldTextSize = 80;  // room for the widest text field shown and a terminator
constexpr bool ShownTextsFit() {
  for (const SummaryRun& run : SummaryContent.runs) {
    int16_t texts = 0;
    for (uint8_t i = run.firstItem; i < run.firstItem + run.items; ++i) {
      const MenuItem& item = *SummaryContent.items[i];
      if (item.editor == Editor::Text && (++texts > 1 || item.width >= FieldTextSize)) return false;
    }
  }
  return true;
}
static_assert(ShownTextsFit(), "one text a run, inside its buffer");

// A run of a summary line, formatted into `out` (`room` bytes): a number, or the labels
// and the text between numbers, a text field cut at its width when the file left no
// terminator in it. The characters stored.
int FormatRun(char* out, uint16_t room, const SummaryRun& run) {
  const char* format = SummaryContent.formats + run.formatAt;
  const MenuItem* const* items = SummaryContent.items + run.firstItem;
  if (run.number) return FormatText(out, room, format, FieldValue(*items[0]));
  const char* texts[MaxRunPieces] = {};
  char field[FieldTextSize];
  for (uint8_t k = 0; k < run.items; ++k) {
    const MenuItem& item = *items[k];
    if (item.editor == Editor::List) {
      texts[k] = LabelOrBlank(item);
      continue;
    }
    const char* text = static_cast<const char*>(item.field);
    uint16_t length = FieldLength(text, item.width);
    for (uint16_t i = 0; i < length; ++i) field[i] = text[i];
    field[length] = 0;
    texts[k] = field;
  }
  return FormatText(out, room, format, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
}

// Formats one of the summary's lines as PrintText would and redraws it over what it showed.
void ShowSummaryLine(int16_t line) {
  char text[PrintTextSize];
  uint16_t length = 0;
  for (uint8_t r = SummaryContent.runStart[line]; r < SummaryContent.runStart[line + 1]; ++r)
    length = static_cast<uint16_t>(length + FormatRun(text + length, sizeof text - length, SummaryContent.runs[r]));
  const SummaryLineAt& at = SummaryLines[line];
  char* shown = shownLines[line];
  RedrawText(at.x, at.y, text, at.x, panelShown[at.panel] ? shown : nullptr);
  for (uint16_t i = 0; (shown[i] = text[i]) != 0; ++i) {
  }
}

int16_t ItemLine(int16_t y0, int16_t item) { return static_cast<int16_t>(y0 + ItemHeight * (item - 1)); }

}  // namespace

MenuResult RunMenus() {
  uint16_t segment = DosAllocate((TitleSaveBytes + 15) / 16);
  if (segment == 0) return MenuResult::Quit;
  FarPtr titleSave = MakeFar(segment, 0);
  SaveRect(0, 0, 80, 5, titleSave);
  ClearSavedCells(0, 0, 80, 4, titleSave);
  DrawTitleBar();
  DrawLine(0, 16, 639, 16);
  StatusLine(-1);
  // The neighbour chosen opens next. Leaving ends setup: the title bar's area and its
  // save buffer stay as they are.
  for (;;) {
    MenuResult result = RunPullDown(currentMenu);
    if (result != MenuResult::Neighbour) return result;
  }
}

void DrawTitleBar() {
  for (const PullDown& menu : PullDowns) DrawText(menu.titleX, 0, menu.title);
  DrawText(536, 0, Caption);
  InvertCells(528, 0, 14);
  ShadeCells(528, 0, 14);
  DrawText(456, 60, u8"오다미  꾸밈이"_johab);
  DrawText(432, 80, u8"네째 고개  세째 마당"_johab);
  DrawRect(424, 56, 616, 100);
}

MenuResult RunPullDown(int16_t menu) {
  const PullDown& m = PullDowns[menu];
  int16_t titleCell = static_cast<int16_t>(m.titleX - 8);
  int16_t boxColumn = static_cast<int16_t>(titleCell / 8);
  InvertCells(titleCell, 0, 7);
  ShadeCells(titleCell, 0, 7);
  FarPtr box = OpenBox(boxColumn, BoxRow, m.boxWidth, static_cast<int16_t>(4 * m.items + 1));
  StatusLine(menu);
  DrawLabelColumn(m.titleX, ItemTop, m.items, m.labels);
  // The bar stays drawn while an editor runs: the editor's box saves and restores
  // it, so only the first navigation draws it.
  int16_t drawBar = 1;
  for (;;) {
    highlightWidth = m.barWidth;
    int16_t item = PullDownNavigate(static_cast<int16_t>(m.titleX - 6), ItemTop, menuCursor[menu], m.items, drawBar);
    // Leaving (Alt-X here, or the file menu's two ways out) ends setup with the
    // pull-down open.
    if (item == 0) return MenuResult::Quit;
    menuCursor[menu] = item;
    drawBar = 0;
    if (!IsCurrentMenu(menu)) break;
    MenuResult result = RunMenuItem(menu, item);
    if (result != MenuResult::Stay) return result;
  }
  CloseBox(boxColumn, BoxRow, box);
  ShowSummary(menu);  // the colour menu has no panel: ShowSummary(3) draws nothing
  DrawText(titleCell, 0, m.paddedTitle);
  return MenuResult::Neighbour;
}

int16_t PullDownNavigate(int16_t barX, int16_t y0, int16_t item, int16_t count, int16_t drawFirst) {
  if (drawFirst != 0) HighlightSpan(barX, ItemLine(y0, item), highlightWidth);
  for (;;) {
    int16_t next;
    switch (ReadKey()) {
      case Key::Enter: return item;
      case Key::Space:
      case Key::Down: next = static_cast<int16_t>(item >= count ? 1 : item + 1); break;
      case Key::Up: next = static_cast<int16_t>(item <= 1 ? count : item - 1); break;
      case Key::Home:
      case Key::PgUp: next = 1; break;
      case Key::End:
      case Key::PgDn: next = count; break;
      case Key::Left:
        currentMenu = static_cast<int16_t>((currentMenu + MenuCount - 1) % MenuCount);
        return item;
      case Key::Right: currentMenu = static_cast<int16_t>((currentMenu + 1) % MenuCount); return item;
      case Key::AltX: return 0;
      default: continue;  // Esc included
    }
    // New bar first, then the old one off: XOR spans, so an unchanged item is a no-op.
    HighlightSpan(barX, ItemLine(y0, next), highlightWidth);
    HighlightSpan(barX, ItemLine(y0, item), highlightWidth);
    item = next;
  }
}

int16_t IsCurrentMenu(int16_t menu) { return currentMenu == menu ? 1 : 0; }

void DrawSummaryFrame() {
  DrawLine(48, 152, 576, 152);
  DrawText(64, 160, u8"포트      속도      패리티       전화방식    데이터    정  지"_johab);
  DrawText(64, 272, u8"사용자판     한글꼴     영문꼴     저쪽한글     전화대기  지연시간"_johab);
  for (bool& shown : panelShown) shown = false;  // on the screen just cleared
}

// Each panel's rows hold its lines and its rule below them and nothing else, so a
// panel shown again only redraws what changed in its lines; the first time, over the
// background, it draws the rule too.
void ShowSummary(int16_t panel) {
  if (panel < 0 || panel >= PanelCount) return;
  for (int16_t line = 0; line < SummaryLineCount; ++line)
    if (SummaryLines[line].panel == panel) ShowSummaryLine(line);
  if (!panelShown[panel]) DrawLine(48, PanelRuleY[panel], 576, PanelRuleY[panel]);
  panelShown[panel] = true;
}
