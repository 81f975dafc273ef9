// The main screen: title bar, program title, summary panels and the pull-down loop.
#pragma once

#include <cstdint>

#include "setup/menus/editors.h"

// The open pull-down, 0..3, and the item under each one's bar, from 1: as ResetSetup
// sets them at start, then as the user left them.
extern int16_t currentMenu;
extern int16_t menuCursor[4];

// The title bar, the help line and the pull-downs, one always open, until the user
// leaves setup: Save or Quit (Quit too when DOS has no memory to save the title bar's
// area). Nothing is put back then: the program ends.
MenuResult RunMenus();
void DrawTitleBar();
// One pull-down, until a neighbour is chosen (Neighbour, the pull-down closed and its
// panel shown) or the user leaves (Save or Quit, the pull-down left open).
MenuResult RunPullDown(int16_t menu);
// The bar over a pull-down's items, from `item` (1..count): the item chosen with Enter,
// or the one under the bar when Left or Right picks a neighbour (currentMenu); 0 for
// Alt-X.
int16_t PullDownNavigate(int16_t barX, int16_t y0, int16_t item, int16_t count, int16_t drawFirst);
int16_t IsCurrentMenu(int16_t menu);
void DrawSummaryFrame();
void ShowSummary(int16_t panel);
