// The spine of the game: start-up, the frame loop, the game modes and the end screen.
#pragma once
#include <cstdint>

// Game modes. No other value is ever stored in GameMode or NextGameMode.
enum { MODE_TITLE = 4, MODE_PLAY = 5, MODE_END = 6 };

extern uint8_t GameLoopEnabled;  // the frame loop runs while non-zero
extern int32_t GameMode;         // mode whose handler runs this frame
extern int32_t NextGameMode;     // mode requested for the next frame
extern uint32_t count;           // frame counter, never reset; wraps as unsigned
extern int32_t gamespeed;        // 0..3, pause of gamespeed x 10 ms per frame

// The console's controller, or null when there is none (input then reads all up).
extern void *joy;

extern int32_t audio_rate;
extern uint16_t audio_format;    // 0x0010: unsigned 16-bit little-endian samples
extern int32_t audio_channels;
extern int32_t audio_buffers;

void InitGameCore();
void InitGame();
void StartGameLoop();
void GameFrame();
void ProcGameState();
void GameStep();
void GameCoreTick();
void ShutDownCore();
void Terminate();
void EndScreen();
