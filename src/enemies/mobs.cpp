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

// Which mobs a turret type may shoot at.
enum { ANY_ALTITUDE, FLYERS, GROUND };

//
// The turrets by cell type from MINIGUN on: reload (fires when more frames
// than this have passed), target rule, the height and colour of the tracer,
// the damage, whether the tracer's mob end flies on (flak) and whether a
// blast follows. SLOWRAY's row is only its beam: it never reloads and does
// no damage, it slows.
//
struct TurretType {
    uint32_t reload;
    int target;
    int32_t top, colour, damage;
    bool flak, blast;
};

static const TurretType turrettypes[5] = {
    {10, ANY_ALTITUDE, TURRET_TOP, 14, 1, false, false},   // MINIGUN
    {20, FLYERS, TURRET_TOP, 14, 5, true, false},          // ANTIAIR
    {50, GROUND, TURRET_TOP, 14, 10, false, true},         // ARTILER
    {0, ANY_ALTITUDE, TURRET_TOP, 5, 0, false, false},     // SLOWRAY
    {80, ANY_ALTITUDE, SNIPER_TOP, 15, 30, false, false},  // SNIPER
};

// A mob at exactly 5000 is neither flying nor on the ground.
static bool Reaches(int target, int32_t alt)
{
    if (target == FLYERS)
        return alt > 5000;
    if (target == GROUND)
        return alt <= 4999;
    return true;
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
                const TurretType &tt = turrettypes[t - CELL_MINIGUN];
                if (t == CELL_SLOWRAY) {
                    // The beam needs no reload: every mob in range, every frame.
                    SetNewLine(1, tt.colour, m.x, m.alt, m.y, tx, tt.top, ty, 0, 0, 0, 0, 0, 0);
                    SpawnLine();
                    slow = true;
                    continue;
                }
                if (!Ready(cell, tt.reload) || !Reaches(tt.target, m.alt))
                    continue;
                turret0[cell] = count;
                Tracer(m, tx, ty, tt.top, tt.colour, tt.flak);
                if (tt.blast)
                    Blast(m);
                damage += tt.damage;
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
