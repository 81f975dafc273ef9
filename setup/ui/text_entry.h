// The text input dialog with its line editor, and the plus/minus number spinner.
#pragma once

#include <cstdint>

constexpr uint16_t RateTextSize = 5;
extern const char RateTexts[32][RateTextSize];

// The spinners' ranges: the repeat delay 0..DelayTop, the repeat rate 0..RateTop.
constexpr int16_t DelayTop = 3, RateTop = 31;
// SpinNumber's kinds: the repeat delay and (any other) the repeat rate.
constexpr int16_t DelaySpinner = 1, RateSpinner = 0;
// The delay spinner's value v reads as v + 1 quarter seconds.
constexpr int16_t DelayQuarterSeconds(int16_t value) { return static_cast<int16_t>(value + 1); }
// The keys the line editor inserts: printable ASCII.
constexpr bool IsTyped(int16_t key) { return key >= 32 && key <= 126; }

int16_t WaitKeyBlinking(int16_t x, int16_t y);
// Edits text (a buffer of `capacity` bytes, terminator included) in a dialog; Esc
// leaves it unchanged.
void AskText(const char* prompt, char* text, int16_t capacity);
// Stores an edited line over text when it differs: its bytes and terminator, so the
// bytes behind the old terminator stay as they were.
void StoreEditedText(char* text, const char* edited);
int16_t EditLine(int16_t x, int16_t y, int16_t capacity, int16_t cursor, int16_t selected, char* text);
// The Johab line a spinner shows under its number for `value`: the delay in quarter
// seconds, or the rate in characters a second (RateTexts).
constexpr uint16_t SpinReadingSize = 32;
void FormatSpinReading(char (&reading)[SpinReadingSize], int16_t value, int16_t kind);
// DelaySpinner: keyboard repeat delay 0..DelayTop; any other: repeat rate 0..RateTop.
int16_t SpinNumber(int16_t value, int16_t kind);
