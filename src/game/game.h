// The top of the game: start-up, the frame loop, the mode dispatch, the end
// screen and the exit hook. Nothing below this folder includes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "port/settings.h"

extern int32_t audio_rate;
extern uint16_t audio_format; // 0x0010: unsigned 16-bit little-endian samples
extern int32_t audio_channels;
extern int32_t audio_buffers;

void InitGameCore();
void InitGame();
void StartGameLoop();
void GameFrame();
void ProcGameState();
void GameStep();
// The play frame's steps, in order: logic, the scene, the HUD and its panels.
void PlayLogic();
void PlayScene();
void PlayPanels();
void GameCoreTick(bool show = true);
// One whole frame: drawn, input polled, shown unless show is false, counted.
void GameTick(bool show = true);
void Terminate();
// The options of the in-game menu and the volume: set after start-up (from
// the settings file, or a replay script's directive), read when the game ends.
void ApplyOptions(const I_GameOptions &o);
I_GameOptions CurrentOptions();
void EndScreen();
// A failure that ends the program, shown on the screen in the game's font for
// holdms before it ends: a handheld's ports menu shows nothing of what the
// program printed. The lines are wrapped to the screen's width.
void ShowFailure(const std::vector<std::string> &lines, int holdms);
// Text broken into lines of at most columns characters, at spaces where it
// can be; a word longer than a line is cut.
std::vector<std::string> WrapText(const std::string &text, size_t columns);
// Puts a started game (InitGameCore, InitGame) into the state of a kept game
// and gives the machine its colours and music. False with the reason, and
// the game untouched, when the kept game is refused.
bool ContinueGame(const std::string &kept, std::string &why);
