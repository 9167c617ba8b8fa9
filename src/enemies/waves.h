// Waves, the mob pool and the path field.
#pragma once
#include <cstdint>

struct mob_t {
    int32_t hp;        // free when 0 or less
    int32_t color;
    int32_t model;
    int32_t speed;     // 16.16 cells per frame
    int32_t x, y;      // 16.16 map position
    int32_t alt;       // height units
    int32_t angle;     // heading, 4096 per turn, not reduced
    int32_t spare8, spare9;
    int32_t hit;       // damaged in this frame's update, until next drawn
    int32_t spare[5];
};
static_assert(sizeof(mob_t) == 16 * 4, "mob records are sixteen ints");

struct wave_t {
    int32_t mobs, hp, model, color, speed, reward, alt, delay;
};

enum { AIM_UNREACHED = 2254, AIM_BLOCKED = 9999 };
enum { LAST_WAVE = 99 };

extern mob_t mob[128];
extern const wave_t iwavedata[100];
extern uint16_t wavemobleft;
extern uint16_t mobdelay;
extern int32_t spawnx, spawny;
extern int32_t aimap[32 * 32];    // aimap[32 * sx + sy]
extern int32_t dirmap[32 * 32];

void ProcAi();
void NewWave();
void TrySpawn();
void SpawnMob();
void BuildPathField();
