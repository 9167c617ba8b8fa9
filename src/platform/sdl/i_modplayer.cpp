// What the mixer asks of SDL_mixer 1.2 on the desktop and the console: its
// MOD player balanced; every music file there from the start.

#include "platform/i_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mikmod.h>

//
// SDL_mixer 1.2 starts its MOD player (libmikmod) when it opens the device,
// but only for signed 16-bit or 8-bit output. The game asks for unsigned
// 16-bit samples, so the MOD player is never started; yet Mix_CloseAudio
// shuts it down regardless, and libmikmod, never started, has no output
// driver and crashes there. We start libmikmod on its silent driver
// ourselves so that this shutdown has something to shut down. The game
// plays no MOD music, so nothing else changes.
//
void I_BalanceModPlayer()
{
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    if (!Mix_QuerySpec(&freq, &fmt, &chans))
        return;
    if (fmt == AUDIO_S16LSB || fmt == AUDIO_S16MSB || fmt == AUDIO_U8 || fmt == AUDIO_S8)
        return; // the mixer started it itself
    if (md_driver)
        return;
    MikMod_RegisterDriver(&drv_nos);
    md_device = 0;
    MikMod_Init("");
}

bool I_MusicComesLater(const char *path)
{
    return false;
}

void I_NoteMusicLoad(const char *path, void *music)
{}
