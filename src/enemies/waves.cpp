// Waves: the countdown between them, the spawn timer, the mob pool, and the
// reset that starts a game.

#include "enemies/waves.h"

#include "core/sound.h"
#include "enemies/lines.h"
#include "enemies/mobs.h"
#include "world/level.h"

mob_t mob[MAXMOBS];
uint16_t wavemobleft;
uint16_t mobdelay;
int32_t spawnx, spawny;

static void SpawnMob();

//
// ResetMap: a new game on the shipped level, with empty pools.
//
void ResetMap()
{
    ResetLevel();
    wave = 0;
    funds = 100;
    for (int i = 0; i < MAXMOBS; i++)
        mob[i].hp = 0;
    ClearLines();
    wavedelay = 400;
    lives = 20;
}

static int LiveMobs()
{
    int live = 0;
    for (int i = 0; i < MAXMOBS; i++)
        if (mob[i].hp > 0)
            live++;
    return live;
}

//
// ProcAi: the enemy half of a play frame. The wave-over test only runs
// while no countdown does, so the next wave comes 100 frames after the
// frame in which the last mob of a wave is gone.
//
void ProcAi()
{
    if (wave != 0)
        TrySpawn();
    MobAi();
    if (wavedelay != 0) {
        wavedelay--;
        if (wavedelay == 0)
            NewWave();
    } else if (wave != 0) {
        int live = LiveMobs();
        // The table ends with wave 99: once it is cleared no countdown
        // starts, and the game goes on with an empty road.
        if (live + wavemobleft == 0 && wave < LAST_WAVE)
            wavedelay = 100;
    }
}

//
// NewWave: the music changes every ten waves, plants pay out, and the road
// is measured again, since new regions may have opened.
//
void NewWave()
{
    // There is no row after the last wave.
    if (wave >= LAST_WAVE) {
        wavedelay = 0;
        return;
    }
    PlaySound(SND_VICTORY);
    wavedelay = 0;
    if (wave % 10 == 0)
        PlayMusic((uint8_t)((wave / 10) % 2 + 1));
    wave++;
    wavemobleft = (uint16_t)iwavedata[wave].mobs;
    mobdelay = (uint16_t)iwavedata[wave].delay;
    for (int i = 0; i < MAPW * MAPW; i++)
        if (map[i] == CELL_PLANT)
            funds += 5;
    BuildPathField();
}

//
// TrySpawn: one mob every delay + 1 frames. The mob is counted off before
// it is placed, so a mob that finds the pool full is lost for good; its
// entry marker still flashes.
//
void TrySpawn()
{
    if (wavemobleft == 0)
        return;
    if (mobdelay != 0) {
        mobdelay--;
        return;
    }
    wavemobleft--;
    mobdelay = (uint16_t)iwavedata[wave].delay;
    SpawnBurst(spawnx, 1000, spawny, 4);
    SpawnMob();
}

static void SpawnMob()
{
    for (int i = 0; i < MAXMOBS; i++) {
        mob_t &m = mob[i];
        if (m.hp > 0)
            continue;
        const wave_t &w = iwavedata[wave];
        m.hp = w.hp;
        m.color = w.color;
        m.model = w.model;
        m.speed = w.speed;
        m.alt = w.alt;
        m.x = spawnx;
        m.y = spawny;
        // Facing the way the road leads from the spawn square.
        int32_t sx = spawnx / PATHSQUARE, sy = spawny / PATHSQUARE;
        bool ongrid = spawnx >= 0 && spawny >= 0 && sx < PATHW && sy < PATHW;
        m.angle = ongrid ? dirmap[PATHW * sx + sy] * (ANGLES / 4) : 0;
        m.hit = 0;
        return;
    }
}
