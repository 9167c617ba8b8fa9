// Inside the platform layer: what the mixer (i_sound.cpp) asks of the
// SDL_mixer it is built with.
#pragma once

// Called once the device is open: brings SDL_mixer 1.2's MOD player into the
// state its shutdown expects. Emscripten's mixer has none, so there it does
// nothing.
void I_BalanceModPlayer();
