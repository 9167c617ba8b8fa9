// The desktop's video driver: the SDL display (sdl_display.cpp).

#include "platform/i_video.h"

#include "platform/i_display.h"
#include "platform/sdl_display.h"

bool I_VideoNeedsSDL()
{
    return true;
}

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
