// The null display: the game's frame buffer is the picture; nothing is shown.

#include "platform/i_video.h"

bool I_SetVideoMode()
{
    return true;
}

void I_SetPalette(const uint8_t *rgb)
{
}

void I_FinishUpdate(const uint8_t *buf)
{
}
