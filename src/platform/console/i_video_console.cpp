// The console's display: an 8-bit surface of exactly the game's 320 x 240,
// filled in one block (sdl_display.cpp).

#include "platform/i_display.h"
#include "platform/i_video.h"
#include "platform/sdl_display.h"

bool I_VideoNeedsSDL()
{
    return true;
}

// The console has one screen and no window to scale.
int i_scale;
bool i_fullscreen;

bool I_SetVideoMode()
{
    return SDLDisplay_Open();
}

void I_SetPalette(const uint8_t *rgb)
{
    SDLDisplay_SetPalette(rgb);
}

void I_FinishUpdate(const uint8_t *buf)
{
    SDLDisplay_Show(buf);
}
