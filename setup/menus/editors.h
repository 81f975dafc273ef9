// The editors behind the menu items (setting_rows.h): a list field of the record
// holds the 0-based slot number of its choice.
#pragma once

#include <cstdint>

// How the pull-downs go on: the menu stays open, its neighbour opens (Left, Right), or
// the user leaves setup, saving (the file menu's save item) or not (its last item,
// Alt-X).
enum class MenuResult : uint8_t { Stay, Neighbour, Save, Quit };

// Runs the handler of item (from 1) of menu 0..3: Stay for every editor; the file
// menu's save and leave items give Save and Quit.
MenuResult RunMenuItem(int16_t menu, int16_t item);
