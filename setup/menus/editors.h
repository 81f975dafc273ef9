// The setting editors behind the 47 menu items, their label tables and choice lists.
// A list field of the record holds the 0-based slot number of its choice.
#pragma once

#include <cstdint>

#include "setup/menus/labels.h"

// Menu labels, one slot an item.
extern const LabelTable<12> ModemLabels;
extern const LabelTable<11> FileLabels;
extern const LabelTable<14> MiscLabels;
extern const LabelTable<10> ColourLabels;

// Choice lists.
extern const LabelTable<4> PortNames;
extern const LabelTable<12> SpeedNames;
extern const LabelTable<3> ParityNames;
extern const LabelTable<2> DataBitsNames;
extern const LabelTable<2> StopBitsNames;
extern const LabelTable<2> DialTypeNames;
extern const LabelTable<2> BackupNames;
extern const LabelTable<3> KeyboardNames;
extern const LabelTable<3> HangulFontNames;
extern const LabelTable<4> LatinFontNames;
extern const LabelTable<8> RemoteCodeNames;
extern const LabelTable<3> TerminalNames;
extern const LabelTable<5> CursorNames;
extern const LabelTable<2> CrModeNames;
extern const LabelTable<2> StartModeNames;
extern const LabelTable<2> MouseNames;
extern const LabelTable<2> MouseCrNames;
extern const LabelTable<2> HanjaConvertNames;
extern const LabelTable<16> ColourNames;

// The label of a list field's value, or "" when the value lies outside the list.
const char* LabelOrBlank(const char* labels, int16_t count, int16_t value);
template <int16_t N>
const char* LabelOrBlank(const LabelTable<N>& labels, int16_t value) {
  return LabelOrBlank(labels.Slots(), N, value);
}

// How the pull-downs go on: the menu stays open, its neighbour opens (Left, Right), or
// the user leaves setup, saving (the file menu's save item) or not (its last item,
// Alt-X).
enum class MenuResult : uint8_t { Stay, Neighbour, Save, Quit };

// Runs the handler of item (from 1) of menu 0..3: Stay for every editor; the file
// menu's save and leave items give Save and Quit.
MenuResult RunMenuItem(int16_t menu, int16_t item);
