// The text input dialog with its line editor, and the plus/minus number spinner.
#include "setup/ui/text_entry.h"

#include "platform/libc/text.h"
#include "setup/raster/hangul_text.h"
#include "setup/raster/johab.h"
#include "setup/raster/raster.h"
#include "setup/ui/widgets.h"

// Characters a second of the keyboard rate code 31 - k, rising with k.
const char RateTexts[32][RateTextSize] = {
    "2.0", "2.1", "2.3",  "2.5",  "2.7",  "3.0",  "3.3",  "3.7",  "4.0",  "4.3",  "4.6",
    "5.0", "5.5", "6.0",  "6.7",  "7.5",  "8.0",  "8.6",  "9.2",  "10.0", "10.9", "12.0",
    "13.3", "15.0", "16.0", "17.1", "18.5", "20.0", "21.8", "24.0", "26.7", "30.0"};

namespace {

constexpr int16_t CellWidth = 8;
constexpr int16_t WorkSize = 100;  // the longest line the editor holds, terminator included

// One blink phase lasts two timer ticks (about 110 ms) on any processor.
constexpr uint16_t BlinkPhaseTicks = 2;

// The text dialog: its box, prompt line, separator and the line being edited.
constexpr int16_t AskColumn = 5, AskRow = 60, AskWidth = 70, AskHeight = 16;
constexpr int16_t PromptY = 248, SeparatorY = 272, SeparatorLeft = 40, SeparatorRight = 600;
constexpr int16_t EditX = 48, EditY = 280;

// The spinner: a box with the number and its two buttons, and a box with the reading.
constexpr int16_t ButtonColumn = 45, ButtonRow = 29, ButtonWidth = 10, ButtonHeight = 11;
constexpr int16_t ReadingColumn = 40, ReadingRow = 50, ReadingWidth = 23, ReadingHeight = 6;
constexpr JohabText DelayReading = ToJohab(u8"자판 delay : %1d/4 초");
constexpr JohabText RateReading = ToJohab(u8"1 초당%5s 개의 글자");

// Bytes before the terminator, at most `limit`.
int16_t BoundedLength(const char* text, int16_t limit) {
  int16_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

// The line editor's state: a work copy of the text and where it is drawn.
struct Line {
  int16_t x, y;
  char text[WorkSize];
  int16_t length;
  bool edited;  // by any key: an unedited text is given back as it came

  void Clear(int16_t position, int16_t columns) const {
    FillCells((x >> 3) + position, y >> 2, columns, 4, static_cast<uint8_t>(InverseVideo));
  }
  void DrawFrom(int16_t position) const { DrawText(x + position * CellWidth, y, text + position); }
  void Empty() {
    Clear(0, length + 1);
    text[0] = 0;
    length = 0;
    edited = true;
  }
  // Removes the byte at `position`; the tail moves one column left.
  void Remove(int16_t position) {
    for (int16_t i = position; i < length; ++i) text[i] = text[i + 1];
    DrawFrom(position);
    Clear(length - 1, 1);
    --length;
    edited = true;
  }
  // Inserts a byte at `position`; the tail moves one column right.
  void Insert(int16_t position, char c) {
    for (int16_t i = length + 1; i > position; --i) text[i] = text[i - 1];
    text[position] = c;
    ++length;
    edited = true;
    DrawFrom(position);
  }
};

}  // namespace

int16_t WaitKeyBlinking(int16_t x, int16_t y) {
  // The cell is XORed an even number of times, so it is as before when a key comes.
  while (KeyPressed() == 0) {
    HighlightSpan(x, y, CellWidth);
    WaitTicksUnlessKey(BlinkPhaseTicks);
    HighlightSpan(x, y, CellWidth);
    WaitTicksUnlessKey(BlinkPhaseTicks);
  }
  return ReadKey();
}

void AskText(const char* prompt, char* text, int16_t capacity) {
  FarPtr box = OpenBox(AskColumn, AskRow, AskWidth, AskHeight);
  uint16_t promptLength = TextLength(prompt);
  DrawText(static_cast<int16_t>((static_cast<uint16_t>(80 - promptLength) >> 1) - 1) * CellWidth, PromptY, prompt);
  DrawLine(SeparatorLeft, SeparatorY, SeparatorRight, SeparatorY);
  int16_t length = BoundedLength(text, capacity - 1);
  EditLine(EditX, EditY, capacity, length, length, text);
  CloseBox(AskColumn, AskRow, box);
}

int16_t EditLine(int16_t x, int16_t y, int16_t capacity, int16_t cursor, int16_t selected, char* text) {
  if (capacity > WorkSize) capacity = WorkSize;
  int16_t max = capacity > 0 ? capacity - 1 : 0;
  DosFlushKeyboard();

  // A text longer than the buffer can hold (from a file) is shown up to its capacity.
  Line line;
  line.x = x;
  line.y = y;
  line.length = BoundedLength(text, max);
  for (int16_t i = 0; i < line.length; ++i) line.text[i] = text[i];
  line.text[line.length] = 0;
  line.edited = false;
  if (cursor < 0 || cursor > line.length) cursor = line.length;

  line.Clear(0, max);
  line.DrawFrom(0);
  // A selected text is shown inverted until the first key: a typed character replaces
  // it, any other key keeps it and acts on it.
  if (selected != 0) HighlightSpan(x, y, line.length * CellWidth);
  int16_t key = WaitKeyBlinking(x + cursor * CellWidth, y);
  if (selected != 0) {
    if (IsTyped(key)) cursor = 0;
    HighlightSpan(x, y, line.length * CellWidth);
    if (cursor == 0 && line.length != 0) line.Empty();
  }

  while (key != Key::Enter && key != Key::Esc) {
    switch (key) {
      case Key::Backspace:
        if (cursor > 0) line.Remove(--cursor);
        break;
      case Key::Del:
        if (cursor < line.length) line.Remove(cursor);
        break;
      case Key::Home: cursor = 0; break;
      case Key::End: cursor = line.length; break;
      case Key::Left:
        if (cursor > 0) --cursor;
        break;
      case Key::Right:
        if (cursor < line.length) ++cursor;
        break;
      case Key::CtrlY:
        line.Empty();
        cursor = 0;
        break;
      default:
        if (IsTyped(key) && line.length < max) line.Insert(cursor++, static_cast<char>(key));
        break;
    }
    key = WaitKeyBlinking(x + cursor * CellWidth, y);
  }

  if (key == Key::Esc) return 0;
  // A text from the file that is longer than the editor takes stays whole unless edited.
  if (line.edited) StoreEditedText(text, line.text);
  return 1;
}

void StoreEditedText(char* text, const char* edited) {
  // edited is terminated first, so the comparison never reads past it.
  if (TextEqual(edited, text)) return;
  uint16_t i = 0;
  do text[i] = edited[i];
  while (edited[i++] != 0);
}

void FormatSpinReading(char (&reading)[SpinReadingSize], int16_t value, int16_t kind) {
  if (kind == DelaySpinner)
    FormatText(reading, sizeof reading, DelayReading.text, DelayQuarterSeconds(value));
  else
    FormatText(reading, sizeof reading, RateReading.text, RateTexts[value]);
}

int16_t SpinNumber(int16_t value, int16_t kind) {
  FarPtr buttons = OpenBox(ButtonColumn, ButtonRow, ButtonWidth, ButtonHeight);
  DrawText(416, 120, "-");
  DrawText(416, 137, "+");
  DrawRect(367, 123, 400, 146);  // the number's frame
  DrawRect(410, 121, 429, 134);  // the two buttons
  DrawRect(410, 138, 429, 151);
  InvertCells(408, 120, 3);
  InvertCells(408, 137, 3);
  FarPtr reading = OpenBox(ReadingColumn, ReadingRow, ReadingWidth, ReadingHeight);

  int16_t top = kind == DelaySpinner ? DelayTop : RateTop;
  // A value outside the range (the caller's) is shown at the nearest end.
  if (value < 0) value = 0;
  if (value > top) value = top;
  for (int16_t key = 0; key != Key::Enter && key != Key::Esc; key = ReadKey()) {
    if (key == Key::Plus && value < top) ++value;
    if (key == Key::Minus && value > 0) --value;
    PrintText(376, 128, "%-2d ", value);
    char reading[SpinReadingSize];
    FormatSpinReading(reading, value, kind);
    DrawText(328, 203, reading);
  }

  CloseBox(ReadingColumn, ReadingRow, reading);
  CloseBox(ButtonColumn, ButtonRow, buttons);
  return value;
}
