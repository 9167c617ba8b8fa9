// The mixer in a web page: emscripten's SDL_mixer, which plays through the
// browser's Web Audio. Effects on channel 0, one music track.
//
// Two things differ from SDL_mixer on the desktop. Playing on a busy channel
// starts the new sound beside the old one, so the channel is halted first:
// a new effect cuts off the last, as the game expects. And a browser keeps
// its audio suspended until the player first presses a key or clicks; the
// runtime resumes it then, and music started before that begins at that
// moment (the page tells the player so).

#include "platform/i_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <string>
#include <unistd.h>

// The mixer is only spoken to while the device is open: after the exit hook
// has closed it, a late call does nothing.
static bool audioopen;

static void NoteMusicLoad(const char *path, Mix_Music *m);

bool I_OpenAudio(int rate, uint16_t format, int channels, int buffers)
{
    if (Mix_OpenAudio(rate, format, channels, buffers) != 0)
        return false;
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

I_Chunk *I_LoadWav(const char *path)
{
    if (!audioopen)
        return nullptr;
    SDL_RWops *rw = SDL_RWFromFile(path, "rb");
    if (!rw)
        return nullptr;
    Mix_Chunk *c = Mix_LoadWAV_RW(rw, 1);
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
    if (!audioopen || !chunk)
        return;
    Mix_HaltChannel(channel);
    Mix_PlayChannelTimed(channel, reinterpret_cast<Mix_Chunk *>(chunk), loops, ticks);
}

// The page's sound files are packed into it when it is built.
bool I_CheckSoundFile(const char *path)
{
    return true;
}

I_Music *I_LoadMusic(const char *path)
{
    if (!audioopen)
        return nullptr;
    Mix_Music *m = Mix_LoadMUS(path);
    NoteMusicLoad(path, m);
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
    NoteMusicLoad(nullptr, nullptr);
    Mix_PauseMusic();
}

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

//
// The page shows its first frame before the music files have come (they are
// most of its weight) and fetches them while the title runs. A track the
// game asked for before its file was there starts when the file arrives,
// unless the game has since paused the music or played another track; the
// browser holds the sound until the player's first key or touch anyway.
//
static std::string awaited;  // the track asked for and not yet here
static Mix_Music *latemusic; // a track started on its arrival, freed here

static void NoteMusicLoad(const char *path, Mix_Music *m)
{
    awaited.clear();
    if (path && !m && access(path, F_OK) != 0)
        awaited = path;
    if (m && latemusic) {
        Mix_FreeMusic(latemusic); // the game's new track replaces it at once
        latemusic = nullptr;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebMusicArrived()
{
    if (!audioopen || awaited.empty())
        return;
    Mix_Music *m = Mix_LoadMUS(awaited.c_str());
    if (!m)
        return;
    awaited.clear();
    if (latemusic)
        Mix_FreeMusic(latemusic);
    latemusic = m;
    Mix_PlayMusic(m, -1);
}
