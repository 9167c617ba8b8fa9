// The title screen.
#pragma once
#include <cstdint>

extern uint8_t mmitem;
extern const uint8_t cbrd[32];

void ProcGameMainMenu();
// The title's two animated bands as they stand at frame count.
void TitleBands();
