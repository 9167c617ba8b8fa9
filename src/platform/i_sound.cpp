// The mixer: effects on channel 0 and one streamed music track.

#include "platform/i_sound.h"
#include "platform/i_desktop.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <mikmod.h>
#include <set>
#include <string>

#include "platform/i_file.h"

// The mixer is only spoken to while the device is open: after the exit hook
// has closed it, a late call does nothing.
static bool audioopen;

//
// SDL_mixer 1.2 starts its MOD player (libmikmod) when it opens the device,
// but only for signed 16-bit or 8-bit output. The game asks for unsigned
// 16-bit samples, so the MOD player is never started; yet Mix_CloseAudio
// shuts it down regardless, and libmikmod, never started, has no output
// driver and crashes there. We start libmikmod on its silent driver
// ourselves so that this shutdown has something to shut down. The game
// plays no MOD music, so nothing else changes.
//
static void BalanceModPlayer()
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

bool I_OpenAudio(int rate, uint16_t format, int channels, int buffers)
{
    if (Mix_OpenAudio(rate, format, channels, buffers) != 0)
        return false;
    BalanceModPlayer();
    audioopen = true;
    return true;
}

void I_CloseAudio()
{
    if (!audioopen)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    audioopen = false;
}

//
// A sound file that is missing, is no regular file (a pipe would hold the
// game up for ever) or does not load is named once, with the reason, and
// the game plays on without it.
//
static std::set<std::string> reported;

static void Report(const std::string &path, const std::string &why)
{
    if (reported.insert(path).second)
        fprintf(stderr, "wirekeep: sound: %s; playing on without it\n", I_Printable(why).c_str());
}

bool I_CheckSoundFile(const char *path)
{
    std::string why = I_CheckInput(path);
    if (!why.empty())
        Report(path, why);
    return why.empty();
}

I_Chunk *I_LoadWav(const char *path)
{
    if (!audioopen || !I_CheckSoundFile(path))
        return nullptr;
    SDL_RWops *rw = SDL_RWFromFile(path, "rb");
    Mix_Chunk *c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c)
        Report(path, std::string(path) + ": " + Mix_GetError());
    return reinterpret_cast<I_Chunk *>(c);
}

void I_SetPanning(int channel, int left, int right)
{
    if (!audioopen)
        return;
    Mix_SetPanning(channel, left, right);
}

void I_PlayChannel(int channel, I_Chunk *chunk, int loops, int ticks)
{
    if (!audioopen)
        return;
    if (chunk)
        Mix_PlayChannelTimed(channel, reinterpret_cast<Mix_Chunk *>(chunk), loops, ticks);
}

I_Music *I_LoadMusic(const char *path)
{
    if (!audioopen || !I_CheckSoundFile(path))
        return nullptr;
    Mix_Music *m = Mix_LoadMUS(path);
    if (!m)
        Report(path, std::string(path) + ": " + Mix_GetError());
    return reinterpret_cast<I_Music *>(m);
}

void I_FreeMusic(I_Music *m)
{
    if (m)
        Mix_FreeMusic(reinterpret_cast<Mix_Music *>(m));
}

void I_PlayMusic(I_Music *m, int loops)
{
    if (!audioopen)
        return;
    if (m)
        Mix_PlayMusic(reinterpret_cast<Mix_Music *>(m), loops);
}

void I_PauseMusic()
{
    if (!audioopen)
        return;
    Mix_PauseMusic();
}

#ifndef WIREKEEP_CONSOLE
//
// The desktop's pause stops the music and the effects where they are. Music
// the game itself had paused stays paused afterwards.
//
static bool musicstopped;

void I_PauseSound(bool pause)
{
    if (!audioopen)
        return;
    if (pause) {
        musicstopped = Mix_PlayingMusic() && !Mix_PausedMusic();
        if (musicstopped)
            Mix_PauseMusic();
        Mix_Pause(-1);
    } else {
        if (musicstopped)
            Mix_ResumeMusic();
        musicstopped = false;
        Mix_Resume(-1);
    }
}
#endif

void I_ChannelVolume(int channel, int v)
{
    if (!audioopen)
        return;
    Mix_Volume(channel, v);
}

void I_MusicVolume(int v)
{
    if (!audioopen)
        return;
    Mix_VolumeMusic(v);
}
