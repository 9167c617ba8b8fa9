// The title screen.
#pragma once
#include <cstdint>

extern uint8_t mmitem;
extern const char mmtt[2][32];
extern const uint8_t cbrd[32];
extern const uint8_t cbrd1[32];

void ProcGameMainMenu();
