// The state every part of the game shares: the game modes, the frame
// counter and the speed setting.
#pragma once
#include <cstdint>

// Game modes. No other value is ever stored in GameMode or NextGameMode.
enum { MODE_TITLE = 4, MODE_PLAY = 5, MODE_END = 6 };

extern uint8_t GameLoopEnabled; // the frame loop runs while non-zero
extern int32_t GameMode;        // mode whose handler runs this frame
extern int32_t NextGameMode;    // mode requested for the next frame
extern uint32_t count;          // frame counter, never reset; wraps as unsigned
extern int32_t gamespeed;       // 0..3, pause of gamespeed x 10 ms per frame
