// The kept game: a game in progress outlives its process. It is written at
// the start of every wave, when the program ends and when the game is left
// for the title, and the next start offers it on the title as CONTINUE.
#pragma once
#include <string>

// At start-up, after the saved options are applied. The kept game is found
// where the platform keeps it (I_KeptGamePath): with offer, the title offers
// it as CONTINUE; without (--new, or a demo being recorded, whose game must
// start as the replay tool starts it) it stays untouched until a new game
// replaces it. With --continue FILE the game in FILE goes on at once. Empty,
// or why --continue FILE cannot be taken (the caller stops the game).
std::string KeepStart(bool offer);
// After every frame, once the mode of the next one is known: keeps the game
// at a wave's start and when it is left, goes on with it when CONTINUE was
// chosen.
void KeepFrameEnd();
// The kept game this run went on from at start (--continue), as it stood once
// the settings file's options were applied; empty when there is none.
const std::string &KeptContinuedFrom();
// Writes the game in progress now, if there is one (the way out, a page
// that is hidden).
void KeepNow();
// On the way out: the game in progress written and every write finished.
// Empty, or why the game was not kept.
std::string KeepAtExit();

// Where a kept game replaced by a new one goes (kept.wks: kept.prev.wks).
std::string PreviousGamePath(const std::string &path);
