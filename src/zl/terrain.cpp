// The terrain renderer. (Being written.)

#include "zl/terrain.h"

void RenderMap()
{
}

void RenderCell(int8_t x, int8_t y)
{
}
