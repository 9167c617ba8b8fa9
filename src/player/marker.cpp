// The cursor marker. (Being written.)

#include "player/marker.h"

void RenderCursor()
{
}
