// The state every part of the game shares, and the hooks it reports through.

#include "core/state.h"

#include "core/hooks.h"

uint8_t GameLoopEnabled = 1;
int32_t GameMode = MODE_TITLE;
int32_t NextGameMode = MODE_TITLE;
uint32_t count = 0;
int32_t gamespeed = 2;

GameHooks hooks = {nullptr, nullptr};
