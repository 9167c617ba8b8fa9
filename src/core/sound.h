// Sound effects and music.
#pragma once
#include <cstdint>

enum { SND_CLICK = 0, SND_BEEP = 1, SND_ORDER = 2, SND_VICTORY = 3 };
enum { MUS_TITLE = 0, MUS_GAME1 = 1, MUS_GAME2 = 2, MUS_PAUSE = 128 };

struct I_Chunk;
struct I_Music;

extern I_Chunk *d_sound[8];
extern I_Music *music;
extern char spath[128];
extern uint8_t soundon;
extern uint8_t musicon;
extern uint8_t volume;
// The track the mixer was last given (NOMUSIC before any) and whether the
// game paused it since: what a continued game has to play again.
enum { NOMUSIC = 255 };
extern uint8_t musictrack;
extern uint8_t musicpaused;

void LoadSound();
void PlaySound(uint8_t n);
void PlayMusic(uint8_t track);
void SetVolume(uint8_t v);
// Gives the mixer the track and pause of musictrack and musicpaused, and the
// volume, without reporting anything: the sound of a continued game.
void RestoreSound();
