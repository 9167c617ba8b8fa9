// The mixer: effects on channel 0 and one streamed music track, through
// SDL_mixer on the desktop and the console, and emscripten's SDL_mixer (the
// browser's Web Audio) in a web page.

#include "platform/i_sound.h"
#include "platform/i_desktop.h"
#include "platform/i_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <set>
#include <string>

#include "platform/i_file.h"

// The mixer is only spoken to while the device is open: after the exit hook
// has closed it, a late call does nothing.
static bool audioopen;

bool I_AudioOpen()
{
    return audioopen;
}

bool I_OpenAudio(int rate, uint16_t format, int channels, int buffers)
{
    // Opening the device would try to start SDL's sound again.
    if (!SDL_WasInit(SDL_INIT_AUDIO) || Mix_OpenAudio(rate, format, channels, buffers) != 0)
        return I_PlayOnWithoutSound(SDL_GetError());
    I_BalanceModPlayer();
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

//
// I_PlayChannel: a new effect cuts off the last. SDL_mixer does so itself;
// emscripten's would start the new sound beside the old one, so the channel
// is halted first (which on the desktop is what playing does anyway).
//
void I_PlayChannel(int channel, I_Chunk *chunk, int loops, int ticks)
{
    if (!audioopen || !chunk)
        return;
    Mix_HaltChannel(channel);
    Mix_PlayChannelTimed(channel, reinterpret_cast<Mix_Chunk *>(chunk), loops, ticks);
}

I_Music *I_LoadMusic(const char *path)
{
    if (!audioopen)
        return nullptr;
    if (I_MusicComesLater(path)) {
        I_NoteMusicLoad(path, nullptr);
        return nullptr;
    }
    if (!I_CheckSoundFile(path))
        return nullptr;
    Mix_Music *m = Mix_LoadMUS(path);
    I_NoteMusicLoad(path, m);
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
    I_NoteMusicLoad(nullptr, nullptr);
    Mix_PauseMusic();
}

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

void I_ChannelVolume(int channel, int v)
{
    if (!audioopen)
        return;
    Mix_Volume(channel, v);
}

static int volumelevel = 100;

int I_VolumeLevel()
{
    return volumelevel;
}

void I_MusicVolume(int v)
{
    volumelevel = v;
    if (!audioopen)
        return;
    Mix_VolumeMusic(v);
}
