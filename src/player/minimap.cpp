// The minimap. (Being written.)

#include "player/minimap.h"

const uint8_t mapcolor[20] = {2, 1, 6, 11, 9, 14, 4, 0, 0, 12, 8, 7, 15, 15, 15, 15, 15, 15, 15, 15};

void RenderMap4(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
}
