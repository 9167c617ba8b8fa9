// The heads-up display and the two gliding mode panels.
#pragma once
#include <cstdint>

extern const char cmc[5][5];
extern const int32_t cm_dr[5][4];
extern const int32_t cm_dr1[5][4];
extern int32_t dr[4];
extern int32_t dr1[4];

void RenderGameGUI();
// The darkened bands at the top and bottom, their edges in accent c, and the
// funds box.
void RenderBands(uint8_t c);
void ProcBuyMenu();
void RenderBuySelection();
