// The game's sound effects and music, each rendered into a finished mix.
#pragma once

#include "synth.h"

namespace wirekeep::soundgen {

constexpr int kEffectRate = 22050; // effects: mono, 16-bit WAV
constexpr int kMusicRate = 22050;  // music: stereo Ogg Vorbis
constexpr double kEffectRmsDb = -12.0;
constexpr double kMusicRmsDb = -20.0;

Mix MakeClick();
Mix MakeBeep();
Mix MakeOrder();
Mix MakeVictory();

// Looping tracks: the last sample flows straight into the first.
Mix MakeMainControl(); // title music
Mix MakeDataSmasher(); // in-game
Mix MakeDefense();     // in-game

} // namespace wirekeep::soundgen
