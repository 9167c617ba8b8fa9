// The in-game options menu of the MENU mode.
#pragma once
#include <cstdint>

extern uint8_t menuitem;
extern const char menu_item[8][32];
extern const char speed_text[4][16];
extern const char onoff_text[2][8];

void RenderMenuPanel(); // the items, selection and values inside dr1
void ProcMainMenu();
