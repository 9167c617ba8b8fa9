// What the mixer asks of emscripten's SDL_mixer, which plays through the
// browser's Web Audio and has no MOD player to balance; and the music that
// the page fetches after its first frame.

#include "platform/i_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <string>
#include <unistd.h>

void I_BalanceModPlayer()
{}

//
// The page shows its first frame before the music files have come (they are
// most of its weight) and fetches them while the title runs. A track the
// game asked for before its file was there starts when the file arrives,
// unless the game has since paused the music or played another track; the
// browser holds the sound until the player's first key or touch anyway.
//
static std::string awaited;  // the track asked for and not yet here
static Mix_Music *latemusic; // a track started on its arrival, freed here

bool I_MusicComesLater(const char *path)
{
    return access(path, F_OK) != 0;
}

void I_NoteMusicLoad(const char *path, void *music)
{
    awaited.clear();
    if (path && !music && access(path, F_OK) != 0)
        awaited = path;
    if (music && latemusic) {
        Mix_FreeMusic(latemusic); // the game's new track replaces it at once
        latemusic = nullptr;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebMusicArrived()
{
    // Nothing once the exit hook has closed the device.
    if (awaited.empty() || !I_AudioOpen())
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
