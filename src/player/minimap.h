// The flat top-down map of the SCAN and MAP panels.
#pragma once
#include <cstdint>

extern const uint8_t mapcolor[20];

void RenderMap4(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
