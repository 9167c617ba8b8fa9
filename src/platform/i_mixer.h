// Inside the platform layer: what the mixer (i_sound.cpp) asks of the
// SDL_mixer it is built with and of the platform's system services.
#pragma once

// Called once the device is open: brings SDL_mixer 1.2's MOD player into the
// state its shutdown expects. Emscripten's mixer has none, so there it does
// nothing.
void I_BalanceModPlayer();

// The device would not open, for the reason given (SDL's): true to play on
// in silence, having said so once; false to let the game stop, as the
// console's does. The system services of each platform decide.
bool I_PlayOnWithoutSound(const char *why);

// The page fetches its music while the title runs, after the first frame. A
// track whose file has not come yet (I_MusicComesLater) is noted and starts
// when the file arrives, unless the game has since paused the music
// (I_NoteMusicLoad with no path) or loaded another track. Elsewhere every
// file is there from the start and neither does anything.
bool I_MusicComesLater(const char *path);
void I_NoteMusicLoad(const char *path, void *music);

// Whether the device is open: false before start-up opens it, without a
// sound device, and after the exit hook has closed it.
bool I_AudioOpen();

// The volume last given to the mixer, 0 to 127, to show it.
int I_VolumeLevel();
