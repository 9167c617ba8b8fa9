// The display: an 8-bit 320 x 240 surface with a fixed palette.

#include "platform/i_video.h"

#include <SDL.h>
#include <cstring>

static SDL_Surface *screen;

bool I_SetVideoMode()
{
    SDL_WM_SetCaption("Wirekeep", "Wirekeep");
    screen = SDL_SetVideoMode(320, 240, 8, SDL_HWSURFACE);
    return screen != nullptr;
}

void I_SetPalette(const uint8_t *rgb)
{
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) {
        colors[i].r = rgb[3 * i];
        colors[i].g = rgb[3 * i + 1];
        colors[i].b = rgb[3 * i + 2];
        colors[i].unused = 0;
    }
    SDL_SetColors(screen, colors, 0, 256);
}

//
// I_FinishUpdate: the frame goes over in one block when the surface rows are
// exactly 320 bytes, as on the console, and row by row otherwise.
//
void I_FinishUpdate(const uint8_t *buf)
{
    if (!screen)
        return;
    if (SDL_LockSurface(screen) == 0) {
        uint8_t *dst = static_cast<uint8_t *>(screen->pixels);
        if (screen->pitch == 320) {
            memcpy(dst, buf, 320 * 240);
        } else {
            for (int y = 0; y < 240; y++)
                memcpy(dst + y * screen->pitch, buf + y * 320, 320);
        }
        SDL_UnlockSurface(screen);
    }
    SDL_Flip(screen);
}
