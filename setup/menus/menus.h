// The main screen: title bar, program title, summary panels and the pull-down loop.
#pragma once

#include <cstdint>

extern int16_t currentMenu;
extern int16_t menuCursor[4];

int16_t RunMenus();
void DrawTitleBar();
int16_t RunPullDown(int16_t menu);
int16_t PullDownNavigate(int16_t barX, int16_t y0, int16_t item, int16_t count, int16_t drawFirst);
int16_t IsCurrentMenu(int16_t menu);
void DrawSummaryFrame();
void ShowSummary(int16_t panel);
