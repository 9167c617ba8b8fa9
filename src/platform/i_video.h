// The 320 x 240 8-bit display.
#pragma once
#include <cstdint>

bool I_SetVideoMode();                       // false when no surface could be had
void I_SetPalette(const uint8_t *rgb);       // 256 colours, red, green, blue each
void I_FinishUpdate(const uint8_t *buf);     // copy the frame buffer and show it
