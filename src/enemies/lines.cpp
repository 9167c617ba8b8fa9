// The line effects pool. (Being written.)

#include "enemies/lines.h"

vline_t vline[128];
vline_t newvline;

void SpawnLine()
{
}

void RenderLines()
{
}
