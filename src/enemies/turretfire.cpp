// Turret fire. Turrets are map cells; each mob looks for the turrets around
// it, so a turret shoots the first mob in slot order that it can reach once
// it has reloaded.

#include "enemies/turretfire.h"

#include "core/state.h"
#include "enemies/lines.h"
#include "world/level.h"
#include "zl/fixed.h"

const uint8_t rangetower[5] = {3, 4, 4, 4, 5};
// Never cleared: a new turret on a cell inherits the last shot of the old one.
uint32_t turret0[MAPW * MAPW];

// The turrets shoot from the middle of their cell at a fixed height.
enum { TURRET_TOP = 30000, SNIPER_TOP = 80000 };

//
// A tracer runs from the mob to the turret top; the turret end closes in on
// the mob by a seventh of the way per frame while the mob end stays, or for
// the flak flies on away from the turret by a sixth.
//
static void Tracer(const mob_t &m, int32_t tx, int32_t ty, int32_t top, int32_t colour, bool flak)
{
    int32_t dx = m.x - tx, dy = m.y - ty;
    SetNewLine(4, colour, m.x, m.alt, m.y, tx, top, ty, flak ? dx / 6 : 0, 0, flak ? dy / 6 : 0,
               dx / 7, 0, dy / 7);
    SpawnLine();
}

// The artillery blast: a flat diamond whose x corners race outward while
// its y corners spread and rise.
static void Blast(const mob_t &m)
{
    static const int32_t side[4][2] = {{-1, -1}, {+1, -1}, {-1, +1}, {+1, +1}};
    for (int i = 0; i < 4; i++) {
        int32_t sx = side[i][0], sy = side[i][1];
        SetNewLine(5, 14, m.x + sx * 10000, m.alt, m.y, m.x, m.alt, m.y + sy * 10000, sx * 20000, 0,
                   0, 0, 4000, sy * 10000);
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
    {10, ANY_ALTITUDE, TURRET_TOP, 14, 1, false, false},  // MINIGUN
    {20, FLYERS, TURRET_TOP, 14, 5, true, false},         // ANTIAIR
    {50, GROUND, TURRET_TOP, 14, 10, false, true},        // ARTILER
    {0, ANY_ALTITUDE, TURRET_TOP, 5, 0, false, false},    // SLOWRAY
    {80, ANY_ALTITUDE, SNIPER_TOP, 15, 30, false, false}, // SNIPER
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
// TurretsFire: every turret within range of mob m, standing on cell (cx, cy),
// looks at it in the order of the 11 x 11 cells around it, rows first. Each
// that is reloaded and can reach the mob's altitude fires; the damage adds
// up. A slowing ray in range sets slow and fires every frame.
//
int32_t TurretsFire(const mob_t &m, int cx, int cy, bool &slow)
{
    int32_t damage = 0;
    int y0 = cy - 5 < 0 ? 0 : cy - 5, y1 = cy + 5 > MAPW - 1 ? MAPW - 1 : cy + 5;
    int x0 = cx - 5 < 0 ? 0 : cx - 5, x1 = cx + 5 > MAPW - 1 ? MAPW - 1 : cx + 5;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            int cell = x * MAPW + y;
            uint8_t t = map[cell];
            if (t < CELL_MINIGUN || t > CELL_SNIPER)
                continue;
            if (zabs(x - cx) >= rangetower[t - CELL_MINIGUN] ||
                zabs(y - cy) >= rangetower[t - CELL_MINIGUN])
                continue;
            int32_t tx = x * FRACUNIT + FRACUNIT / 2, ty = y * FRACUNIT + FRACUNIT / 2;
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
    return damage;
}
