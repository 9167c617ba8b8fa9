// Waves, the mob pool and the path field.
#pragma once
#include <cstdint>

#include "zl/fixed.h"

constexpr int MAXMOBS = 128; // the mob pool

struct mob_t {
    int32_t hp; // free when 0 or less
    int32_t color;
    int32_t model;
    int32_t speed; // 16.16 cells per frame
    int32_t x, y;  // 16.16 map position
    int32_t alt;   // height units
    int32_t angle; // heading, 4096 per turn, not reduced
    int32_t spare8, spare9;
    int32_t hit; // damaged in this frame's update, until next drawn
    int32_t spare[5];
};
static_assert(sizeof(mob_t) == 16 * 4, "mob records are sixteen ints");

struct wave_t {
    int32_t mobs, hp, model, color, speed, reward, alt, delay;
};

// The path field: 32 x 32 squares of 2 x 2 cells, indexed 32 x sx + sy.
constexpr int PATHW = 32;
constexpr int PATHSQUARE = 2 * FRACUNIT;
enum { AIM_UNREACHED = 2254, AIM_BLOCKED = 9999 };
// dirmap: the way a mob walks from a square, as map directions; a heading
// of code x a quarter turn.
enum { WALK_UP = 0, WALK_RIGHT = 1, WALK_DOWN = 2, WALK_LEFT = 3 };
enum { LAST_WAVE = 99 };

extern mob_t mob[MAXMOBS];
extern const wave_t iwavedata[100];
extern uint16_t wavemobleft;
extern uint16_t mobdelay;
extern int32_t spawnx, spawny;
extern int32_t aimap[PATHW * PATHW];  // distance to the base, or an AIM_ value
extern int32_t dirmap[PATHW * PATHW]; // a WALK_ code

// A new game: the shipped level, the counters, and empty pools.
void ResetMap();
void ProcAi();
void NewWave();
void TrySpawn();
void BuildPathField();
