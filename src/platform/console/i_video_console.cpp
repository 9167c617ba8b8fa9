// The console's display: an 8-bit surface of exactly the game's 320 x 240,
// filled in one block (sdl_display.cpp).

#include "platform/i_display.h"
#include "platform/i_mixer.h"
#include "platform/i_video.h"
#include "platform/sdl/sdl_display.h"

#include <SDL.h>
#include <cstring>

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

//
// The volume: for a second after a volume button, a bar filled to the
// mixer's level, on black, low in the picture, drawn on a copy of the frame.
//
static Uint32 volumeuntil; // SDL's ticks

void I_ShowVolume()
{
    volumeuntil = SDL_GetTicks() + 1000;
}

static void FillRect(uint8_t *to, int x1, int y1, int x2, int y2, uint8_t c)
{
    for (int y = y1; y < y2; y++)
        memset(&to[y * I_FRAMEW + x1], c, (size_t)(x2 - x1));
}

void I_FinishUpdate(const uint8_t *buf)
{
    if ((Sint32)(volumeuntil - SDL_GetTicks()) <= 0) {
        SDLDisplay_Show(buf);
        return;
    }
    static uint8_t shown[I_FRAMESIZE];
    memcpy(shown, buf, sizeof(shown));
    FillRect(shown, 60, 196, 260, 226, 0);
    FillRect(shown, 68, 202, 252, 220, 15);
    FillRect(shown, 69, 203, 251, 219, 0);
    FillRect(shown, 70, 204, 70 + I_VolumeLevel() * 180 / 127, 218, 15);
    SDLDisplay_Show(shown);
}
