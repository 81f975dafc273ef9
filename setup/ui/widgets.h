// Keys, pop-up boxes, label columns, list choosers and the help line.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "setup/ui/label_table.h"

// KeyCode: the BIOS key word's ASCII code when it is not zero, else 0x100 | scan code.
namespace Key {
constexpr int16_t Backspace = 8, Enter = 13, CtrlY = 25, Esc = 27, Space = 32, Plus = 43, Minus = 45;
constexpr int16_t AltX = 0x12D, Home = 0x147, Up = 0x148, PgUp = 0x149, Left = 0x14B, Right = 0x14D,
                  End = 0x14F, Down = 0x150, PgDn = 0x151, Del = 0x153;
}  // namespace Key

int16_t KeyCode(uint16_t biosKeyWord);
int16_t ReadKey();
// Non-zero when a key waits (the key stays waiting).
int16_t KeyPressed();
void BusyDelay(int16_t count);
// Waits until `ticks` BIOS timer ticks (about 55 ms each) have passed, or less when a
// key is waiting: the same time on any processor, and a key still ends it at once.
void WaitTicksUnlessKey(uint16_t ticks);

extern int16_t highlightWidth;  // pixels of the list and menu highlight bar
extern FarPtr statusBox;        // the help line's save buffer; null until opened
extern const char* const HelpTexts[4];  // the help line's text for each pull-down menu

// What OpenBox does when DOS has no memory for a box: the program's way out, which
// does not return. Set before the first box opens.
typedef void (*NoMemoryHandler)() __attribute__((noreturn));
extern NoMemoryHandler noMemoryForBox;

// Saves what the box, its shadow and a margin cover, draws the shadow, clears the box
// and frames it. Never returns null: without memory it calls noMemoryForBox.
FarPtr OpenBox(int16_t column, int16_t row, int16_t width, int16_t height);
void CloseBox(int16_t column, int16_t row, FarPtr buffer);
// Label i at (x, y + 16 i), on the background of a box just opened: a label's cells of
// nothing but background are not stored again, so its labels must stand clear of the
// box's frame.
void DrawLabelColumn(int16_t x, int16_t y, int16_t count, const char* labels);
// The bytes of a list label that ChooseFromList's box holds clear of its frame.
constexpr uint16_t ListLabelRoom = 13;
// Where a list key moves the bar from `entry` (1..count, wrapping at the ends): Space,
// Right, Down on; Up, Left back; Home, PgUp first; End, PgDn last. 0 for other keys.
int16_t MoveInList(int16_t key, int16_t entry, int16_t count);
int16_t ListNavigate(int16_t x, int16_t y, int16_t start, int16_t count);
// The chosen 0-based entry, or -1 when left with Esc.
int16_t ChooseFromList(const char* labels, int16_t current, int16_t count);
// -1 opens the help line, 0..3 shows help text k, 999 closes it.
void StatusLine(int16_t k);
