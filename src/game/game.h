// The top of the game: start-up, the frame loop, the mode dispatch, the end
// screen and the exit hook. Nothing below this folder includes it.
#pragma once
#include <cstdint>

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
