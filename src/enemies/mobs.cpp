// Mob movement: the step of every live mob in a play frame. What the turrets
// do to a mob is in turretfire.cpp.

#include "enemies/mobs.h"

#include <cstring>

#include "core/sound.h"
#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/turretfire.h"
#include "enemies/waves.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"

static bool OnMap(const mob_t &m)
{
    return m.x >= 0 && m.x < MAPW * FRACUNIT && m.y >= 0 && m.y < MAPW * FRACUNIT;
}

//
// LoseLife: a mob at the base. The whole frame turns red under the scene;
// the last life ends the game once this frame is drawn.
//
static void LoseLife()
{
    FlashScreen(4);
    PlaySound(SND_BEEP);
    lives--;
    if (lives == 0) {
        PlayMusic(MUS_TITLE);
        NextGameMode = MODE_TITLE;
    }
}

//
// MobAi: one step of every live mob. A mob that reaches the base this frame
// is still turned, shot at and walked, and a killed one still walks: the
// rest of the update runs for a mob whatever happened to it earlier in it.
//
// A mob that walks off the 64 x 64 map is taken off the board at once,
// without reward and without costing a life, so that no grid is ever read
// outside its bounds. On the shipped level no mob leaves the map.
//
void MobAi()
{
    // The turrets are found as the mobs look for them, once a step.
    TurretRows turrets;
    for (int i = 0; i < MAXMOBS; i++) {
        mob_t &m = mob[i];
        if (m.hp <= 0)
            continue;
        if (!OnMap(m)) {
            m.hp = 0;
            continue;
        }
        int cx = m.x >> 16, cy = m.y >> 16;
        int sq = PATHW * (m.x / PATHSQUARE) + m.y / PATHSQUARE;

        if (aimap[sq] == 0) {
            m.hp = 0;
            LoseLife();
        }

        // Heading eases an eighth of the way by the shorter turn.
        m.angle += calcturn(m.angle, dirmap[sq] * (ANGLES / 4)) / 8;

        int32_t step = m.speed;
        bool slow = false;
        int32_t damage = TurretsFire(turrets, m, cx, cy, slow);

        if (damage != 0) {
            m.hit = 1;
            m.hp -= damage;
            if (m.hp <= 0) {
                m.hp = 0;
                funds += iwavedata[wave].reward;
                SpawnBurst(m.x, m.alt, m.y, m.color);
            }
        }

        // Several rays slow a mob no more than one.
        if (slow)
            step /= 2;

        // Walk along the path, easing onto the centre line of the square.
        int32_t centrex = FRACUNIT * (cx & ~1) + FRACUNIT;
        int32_t centrey = FRACUNIT * (cy & ~1) + FRACUNIT;
        switch (dirmap[sq]) {
        case WALK_UP:
            m.y -= step;
            m.x += (centrex - m.x) / 6;
            break;
        case WALK_RIGHT:
            m.x += step;
            m.y += (centrey - m.y) / 6;
            break;
        case WALK_DOWN:
            m.y += step;
            m.x += (centrex - m.x) / 6;
            break;
        case WALK_LEFT:
            m.x -= step;
            m.y += (centrey - m.y) / 6;
            break;
        }
        if (m.hp > 0 && !OnMap(m))
            m.hp = 0;
    }
}
