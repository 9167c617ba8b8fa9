// The SDL display: an 8-bit 320 x 240 surface with a fixed palette.

#include "platform/sdl/sdl_display.h"
#include "platform/i_video.h"

#include <SDL.h>
#include <cstring>

static SDL_Surface *screen;

//
// Copies 320 x 240 bytes into the surface: in one block when its rows are
// exactly 320 bytes, as on the console, and row by row otherwise.
//
static void CopyToSurface(const uint8_t *buf)
{
    if (SDL_LockSurface(screen) != 0)
        return;
    uint8_t *dst = static_cast<uint8_t *>(screen->pixels);
    if (screen->pitch == I_FRAMEW) {
        if (buf)
            memcpy(dst, buf, I_FRAMESIZE);
        else
            memset(dst, 0, I_FRAMESIZE);
    } else {
        for (int y = 0; y < I_FRAMEH; y++) {
            if (buf)
                memcpy(dst + y * screen->pitch, buf + y * I_FRAMEW, I_FRAMEW);
            else
                memset(dst + y * screen->pitch, 0, I_FRAMEW);
        }
    }
    SDL_UnlockSurface(screen);
}

//
// SDLDisplay_Open: the surface comes back with whatever its memory held;
// it is cleared at once, because setting the palette converts it for the
// window before the first frame is drawn.
//
bool SDLDisplay_Open()
{
    SDL_WM_SetCaption("Wirekeep", "Wirekeep");
    screen = SDL_SetVideoMode(I_FRAMEW, I_FRAMEH, 8, SDL_HWSURFACE);
    if (!screen)
        return false;
    CopyToSurface(nullptr);
    return true;
}

//
// SDLDisplay_SetPalette: the compatibility layer presents the window when
// the screen's colours change, a frame nobody drew, unless the surface is
// locked at the time; the colours then show with the next frame.
//
void SDLDisplay_SetPalette(const uint8_t *rgb)
{
    if (!screen)
        return;
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) {
        colors[i].r = rgb[3 * i];
        colors[i].g = rgb[3 * i + 1];
        colors[i].b = rgb[3 * i + 2];
        colors[i].unused = 0;
    }
    bool locked = SDL_LockSurface(screen) == 0;
    SDL_SetColors(screen, colors, 0, 256);
    if (locked)
        SDL_UnlockSurface(screen);
}

void SDLDisplay_Show(const uint8_t *buf)
{
    if (!screen)
        return;
    CopyToSurface(buf);
    SDL_Flip(screen);
}
