// Emscripten's SDL_mixer plays through the browser's Web Audio and has no MOD
// player to balance.

#include "platform/i_mixer.h"

void I_BalanceModPlayer()
{}
