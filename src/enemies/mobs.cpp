// Mob movement and turret fire. Turrets are map cells; each mob looks for
// the turrets around it, so a turret shoots the first mob in slot order that
// it can reach once it has reloaded.

#include "enemies/mobs.h"

#include <cstring>

#include "core/gamecore.h"
#include "core/sound.h"
#include "enemies/lines.h"
#include "enemies/waves.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"

const uint8_t rangetower[5] = {3, 4, 4, 4, 5};
// Never cleared: a new turret on a cell inherits the last shot of the old one.
uint32_t turret0[64 * 64];

enum { MAPSIZE = 64 * 65536 };

// The turrets shoot from the middle of their cell at a fixed height.
enum { TURRET_TOP = 30000, SNIPER_TOP = 80000 };

static bool OnMap(const mob_t &m)
{
    return m.x >= 0 && m.x < MAPSIZE && m.y >= 0 && m.y < MAPSIZE;
}

//
// A tracer runs from the mob to the turret top; the turret end closes in on
// the mob by a seventh of the way per frame while the mob end stays, or for
// the flak flies on away from the turret by a sixth.
//
static void Tracer(const mob_t &m, int32_t tx, int32_t ty, int32_t top, int32_t colour, bool flak)
{
    int32_t dx = m.x - tx, dy = m.y - ty;
    SetNewLine(4, colour, m.x, m.alt, m.y, tx, top, ty,
               flak ? dx / 6 : 0, 0, flak ? dy / 6 : 0, dx / 7, 0, dy / 7);
    SpawnLine();
}

// The artillery blast: a flat diamond whose x corners race outward while
// its y corners spread and rise.
static void Blast(const mob_t &m)
{
    static const int32_t side[4][2] = {{-1, -1}, {+1, -1}, {-1, +1}, {+1, +1}};
    for (int i = 0; i < 4; i++) {
        int32_t sx = side[i][0], sy = side[i][1];
        SetNewLine(5, 14, m.x + sx * 10000, m.alt, m.y, m.x, m.alt, m.y + sy * 10000,
                   sx * 20000, 0, 0, 0, 4000, sy * 10000);
        SpawnLine();
    }
}

// Reloaded when more than `reload` frames have passed; unsigned, so a wrap
// of the frame counter does not stall a turret.
static bool Ready(int cell, uint32_t reload)
{
    return count - turret0[cell] > reload;
}

//
// LoseLife: a mob at the base. The whole frame turns red under whatever is
// drawn after; the last life ends the game once this frame is drawn.
//
static void LoseLife()
{
    memset(scrbuf, 4, sizeof(scrbuf));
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
    for (int i = 0; i < 128; i++) {
        mob_t &m = mob[i];
        if (m.hp <= 0)
            continue;
        if (!OnMap(m)) {
            m.hp = 0;
            continue;
        }
        int cx = m.x >> 16, cy = m.y >> 16;
        int sq = 32 * (m.x / 131072) + m.y / 131072;

        if (aimap[sq] == 0) {
            m.hp = 0;
            LoseLife();
        }

        // Heading eases an eighth of the way by the shorter turn.
        int32_t d = dirmap[sq] * 1024 - m.angle;
        if (d > 2048)
            d -= 4096;
        else if (d < -2048)
            d += 4096;
        m.angle += d / 8;

        int32_t step = m.speed;
        bool slow = false;
        int32_t damage = 0;
        int y0 = cy - 5 < 0 ? 0 : cy - 5, y1 = cy + 5 > 63 ? 63 : cy + 5;
        int x0 = cx - 5 < 0 ? 0 : cx - 5, x1 = cx + 5 > 63 ? 63 : cx + 5;
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) {
                int cell = x * 64 + y;
                uint8_t t = map[cell];
                if (t < CELL_MINIGUN || t > CELL_SNIPER)
                    continue;
                if (zabs(x - cx) >= rangetower[t - CELL_MINIGUN] ||
                    zabs(y - cy) >= rangetower[t - CELL_MINIGUN])
                    continue;
                int32_t tx = x * 65536 + 32768, ty = y * 65536 + 32768;
                switch (t) {
                case CELL_MINIGUN:
                    if (Ready(cell, 10)) {
                        turret0[cell] = count;
                        Tracer(m, tx, ty, TURRET_TOP, 14, false);
                        damage += 1;
                    }
                    break;
                case CELL_ANTIAIR:
                    if (Ready(cell, 20) && m.alt > 5000) {
                        turret0[cell] = count;
                        Tracer(m, tx, ty, TURRET_TOP, 14, true);
                        damage += 5;
                    }
                    break;
                case CELL_ARTILER:
                    if (Ready(cell, 50) && m.alt <= 4999) {
                        turret0[cell] = count;
                        Tracer(m, tx, ty, TURRET_TOP, 14, false);
                        Blast(m);
                        damage += 10;
                    }
                    break;
                case CELL_SLOWRAY:
                    SetNewLine(1, 5, m.x, m.alt, m.y, tx, TURRET_TOP, ty, 0, 0, 0, 0, 0, 0);
                    SpawnLine();
                    slow = true;
                    break;
                case CELL_SNIPER:
                    if (Ready(cell, 80)) {
                        turret0[cell] = count;
                        Tracer(m, tx, ty, SNIPER_TOP, 15, false);
                        damage += 30;
                    }
                    break;
                }
            }
        }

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
        int32_t centrex = 65536 * (cx & ~1) + 65536;
        int32_t centrey = 65536 * (cy & ~1) + 65536;
        switch (dirmap[sq]) {
        case 0:
            m.y -= step;
            m.x += (centrex - m.x) / 6;
            break;
        case 1:
            m.x += step;
            m.y += (centrey - m.y) / 6;
            break;
        case 2:
            m.y += step;
            m.x += (centrex - m.x) / 6;
            break;
        case 3:
            m.x -= step;
            m.y += (centrey - m.y) / 6;
            break;
        }
        if (m.hp > 0 && !OnMap(m))
            m.hp = 0;
    }
}
