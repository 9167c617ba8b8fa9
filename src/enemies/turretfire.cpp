// Turret fire. Turrets are map cells; each mob looks for the turrets around
// it, so a turret shoots the first mob in slot order that it can reach once
// it has reloaded.

#include "enemies/turretfire.h"

#include <cstring>

#include "core/state.h"
#include "enemies/lines.h"
#include "world/level.h"
#include "zl/fixed.h"

// The ranges, 3 to 5 (TurretRows holds a table for each).
static constexpr uint8_t ranges[5] = {3, 4, 4, 4, 5};
static_assert(ranges[0] >= 3 && ranges[1] >= 3 && ranges[2] >= 3 && ranges[3] >= 3 &&
                  ranges[4] >= 3 && ranges[0] <= 5 && ranges[1] <= 5 && ranges[2] <= 5 &&
                  ranges[3] <= 5 && ranges[4] <= 5,
              "a table of turrets for each range");
const uint8_t rangetower[5] = {ranges[0], ranges[1], ranges[2], ranges[3], ranges[4]};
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
// The turrets of a map column are found eight cells at a time. A byte's top bit says
// whether its code is MINIGUN (12) to SNIPER (16): below 128, above 11 and
// below 17, each test on the byte's low seven bits alone, so no borrow or
// carry crosses into the next byte.
//
static_assert(CELL_MINIGUN == 12 && CELL_SNIPER == 16, "the byte test's bounds");
static inline uint64_t FiringBytes(uint64_t w)
{
    const uint64_t ones = 0x0101010101010101ull, low = ones * 127;
    const uint64_t a = w & low;
    return (ones * (127 + 17) - a) & ~w & (a + ones * (127 - 11)) & ones * 128;
}

// The columns in `wanted` that `turrets` has not taken yet, from the map.
static void TakeColumns(TurretRows &turrets, uint64_t wanted)
{
    for (uint64_t left = wanted & ~turrets.taken; left != 0; left &= left - 1) {
        const int x = __builtin_ctzll(left);
        for (int y = 0; y < MAPW; y += 8) {
            // Byte k of the word is the cell at y + k on either byte order.
            uint64_t w;
            memcpy(&w, &map[x * MAPW + y], 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            w = __builtin_bswap64(w);
#endif
            for (uint64_t hits = FiringBytes(w); hits != 0; hits &= hits - 1) {
                const int cy = y + __builtin_ctzll(hits) / 8, cell = x * MAPW + cy;
                const int t = map[cell];
                const TurretType &tt = turrettypes[t - CELL_MINIGUN];
                const uint64_t bit = 1ull << x;
                TurretRow &r = turrets.row[cy];
                r.range[ranges[t - CELL_MINIGUN] - 3] |= bit;
                if (t != CELL_SLOWRAY && !Ready(cell, tt.reload))
                    r.idle |= bit;
                if (tt.target == FLYERS)
                    r.flyers |= bit;
                else if (tt.target == GROUND)
                    r.ground |= bit;
            }
        }
    }
    turrets.taken |= wanted;
}

// The columns within d of column c, clipped to the map.
static inline uint64_t Columns(int c, int d)
{
    const int x0 = c - d < 0 ? 0 : c - d, x1 = c + d > MAPW - 1 ? MAPW - 1 : c + d;
    // Past bit 63, 2 << x1 is 0 for x1 = 63.
    return (2ull << x1) - (1ull << x0);
}

//
// TurretsFire: every turret within range of mob m, standing on cell (cx, cy),
// looks at it in the order of the cells around it, rows first. Each that is
// reloaded and can reach the mob's altitude fires; the damage adds up. A
// slowing ray in range sets slow and fires every frame. A turret is in range
// when both distances are below its range: each row's turrets in range are
// those of each range's table within the range's columns, in the order of
// their columns.
//
int32_t TurretsFire(TurretRows &turrets, const mob_t &m, int cx, int cy, bool &slow)
{
    int32_t damage = 0;
    const uint64_t near[3] = {Columns(cx, 2), Columns(cx, 3), Columns(cx, 4)};
    if ((near[2] & ~turrets.taken) != 0)
        TakeColumns(turrets, near[2]);
    const int y0 = cy - 4 < 0 ? 0 : cy - 4, y1 = cy + 4 > MAPW - 1 ? MAPW - 1 : cy + 4;
    // The turrets that would only look and pass: of the wrong altitude, or
    // reloading (`idle`).
    const uint64_t notflying = Reaches(FLYERS, m.alt) ? 0 : ~0ull;
    const uint64_t notgrounded = Reaches(GROUND, m.alt) ? 0 : ~0ull;
    for (int y = y0; y <= y1; y++) {
        const int dy = y < cy ? cy - y : y - cy;
        const TurretRow &r = turrets.row[y];
        uint64_t in = (r.range[2] & near[2]) | (r.range[1] & (dy <= 3 ? near[1] : 0)) |
                      (r.range[0] & (dy <= 2 ? near[0] : 0));
        in &= ~(r.idle | (r.flyers & notflying) | (r.ground & notgrounded));
        for (; in != 0; in &= in - 1) {
            const int x = __builtin_ctzll(in);
            int cell = x * MAPW + y;
            uint8_t t = map[cell];
            int32_t tx = x * FRACUNIT + FRACUNIT / 2, ty = y * FRACUNIT + FRACUNIT / 2;
            const TurretType &tt = turrettypes[t - CELL_MINIGUN];
            if (t == CELL_SLOWRAY) {
                // The beam needs no reload: every mob in range, every frame.
                SetNewLine(1, tt.colour, m.x, m.alt, m.y, tx, tt.top, ty, 0, 0, 0, 0, 0, 0);
                SpawnLine();
                slow = true;
                continue;
            }
            turret0[cell] = count;
            turrets.row[y].idle |= 1ull << x;
            Tracer(m, tx, ty, tt.top, tt.colour, tt.flak);
            if (tt.blast)
                Blast(m);
            damage += tt.damage;
        }
    }
    return damage;
}
