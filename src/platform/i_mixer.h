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
