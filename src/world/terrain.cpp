// The terrain around the cursor, drawn cell by cell as wireframe.

#include "world/terrain.h"

#include <cstdint>

#include "core/state.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

// The cell being drawn: its map position in 16.16 and its corner heights.
static int32_t cellx, celly;
static int32_t h00, h10, h11, h01;

// Point Pi of the cell goes into slot i; (dx, dy) from the cell's corner
// along the map axes, h in height units. Map row y is world depth -y.
static void CellPoint(int slot, int32_t dx, int32_t dy, int32_t h)
{
    zlvertex = slot;
    zlpoint(cellx + dx, h, -(celly + dy));
}

//
// Neighbouring cells share corners: while RenderMap draws, the projection of
// each corner of its window is kept for the frame, one table per kind of
// corner (ground, road, outside). A corner's point depends only on the
// corner and the kind, and the view does not change while the map is drawn,
// so a kept projection is what zlpoint would give again. Replaying it does
// to the slot exactly what zlpoint does: a visible point writes the position
// and sets vvis; an invisible one only clears vvis, and the slot keeps
// whatever it held before, stale or not.
//
enum { CORNER_GROUND, CORNER_ROAD, CORNER_OUTSIDE, CORNERKINDS };
enum { WINDOWW = 16, WINDOWH = 13 };  // the corners of RenderMap's 15 x 12 cells
struct Projected {
    uint32_t stamp;  // equal to keptstamp: this frame's
    int32_t vis, x, y, z;
};
static Projected kept[CORNERKINDS][WINDOWH][WINDOWW];
static uint32_t keptstamp;
static bool keeping;       // only inside RenderMap
static int windowx, windowy;  // the window's first corner
static int cellkx, cellky;    // the cell's first corner in the window

// Point `slot` of the cell from its kept projection `p`, or projected and
// kept.
static inline void KeptPoint(Projected &p, int slot, int32_t dx, int32_t dy, int32_t h)
{
    if (p.stamp != keptstamp) {
        CellPoint(slot, dx, dy, h);
        p.stamp = keptstamp;
        p.vis = vvis[slot];
        p.x = vbufferx[slot];
        p.y = vbuffery[slot];
        p.z = vbufferz[slot];
        return;
    }
    zlvertex = slot;
    if (p.vis) {
        vbufferx[slot] = p.x;
        vbuffery[slot] = p.y;
        vbufferz[slot] = p.z;
    }
    vvis[slot] = p.vis;
}

// The four corners of the cell at heights a, b, c, d, kept as `kind` when
// the cell lies in RenderMap's window.
static void KeptCorners(int kind, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (!keeping || cellkx < 0 || cellkx >= WINDOWW - 1 || cellky < 0 || cellky >= WINDOWH - 1) {
        CellPoint(0, 0, 0, a);
        CellPoint(1, FRACUNIT, 0, b);
        CellPoint(2, FRACUNIT, FRACUNIT, c);
        CellPoint(3, 0, FRACUNIT, d);
        return;
    }
    Projected(*k)[WINDOWW] = kept[kind];
    KeptPoint(k[cellky][cellkx], 0, 0, 0, a);
    KeptPoint(k[cellky][cellkx + 1], 1, FRACUNIT, 0, b);
    KeptPoint(k[cellky + 1][cellkx + 1], 2, FRACUNIT, FRACUNIT, c);
    KeptPoint(k[cellky + 1][cellkx], 3, 0, FRACUNIT, d);
}

// The four corners, following the terrain, k height units above it.
static void Corners(int32_t k)
{
    KeptCorners(k == -9000 ? CORNER_ROAD : CORNER_GROUND, h00 + k, h10 + k, h11 + k, h01 + k);
}

// The outside's four corners, at one height.
static void OutsideCorners()
{
    KeptCorners(CORNER_OUTSIDE, -15000, -15000, -15000, -15000);
}

// The four corners at one fixed height, from slot `first` on.
static void FlatCorners(int first, int32_t h)
{
    CellPoint(first + 0, 0, 0, h);
    CellPoint(first + 1, FRACUNIT, 0, h);
    CellPoint(first + 2, FRACUNIT, FRACUNIT, h);
    CellPoint(first + 3, 0, FRACUNIT, h);
}

// A square inset by i on every side, at height h, from slot `first` on.
static void Inset(int first, int32_t i, int32_t h)
{
    CellPoint(first + 0, i, i, h);
    CellPoint(first + 1, FRACUNIT - i, i, h);
    CellPoint(first + 2, FRACUNIT - i, FRACUNIT - i, h);
    CellPoint(first + 3, i, FRACUNIT - i, h);
}

//
// The liquids: two lines 10000 below the corners, one across each axis, at
// offset g into the cell. The third point sits on the dy = 0 edge but takes
// the height of the far corner; the liquid has always been drawn so.
//
static void Sweep(int32_t g)
{
    CellPoint(0, 0, g, h00 - 10000);
    CellPoint(1, FRACUNIT, g, h10 - 10000);
    CellPoint(2, g, 0, h11 - 10000);
    CellPoint(3, g, FRACUNIT, h01 - 10000);
}

static void Ring(int first, uint8_t c)
{
    zlline(first + 0, first + 1, c);
    zlline(first + 2, first + 1, c);
    zlline(first + 2, first + 3, c);
    zlline(first + 0, first + 3, c);
}

static void Posts(uint8_t c)
{
    zlline(0, 4, c);
    zlline(1, 5, c);
    zlline(2, 6, c);
    zlline(3, 7, c);
}

//
// Only the edges on even grid lines: a 2 x 2 block of such cells with even
// lower corner shows just its outline, so a wide road reads as one strip.
//
static void ParityPair(int first, int x, int y, uint8_t c)
{
    if ((y & 1) == 0)
        zlline(first + 0, first + 1, c);
    else
        zlline(first + 2, first + 3, c);
    if ((x & 1) == 0)
        zlline(first + 3, first + 0, c);
    else
        zlline(first + 1, first + 2, c);
}

//
// The liquids' offsets g run with the frame counter and wrap every 65536
// units. The products are taken unsigned: only their low 16 bits count.
//
static int32_t WaterOffset()
{
    return (int32_t)((count * 2555u) & 0xFFFF);
}

static int32_t HighlandPoolOffset()
{
    return (int32_t)((count * 1555u) & 0xFFFF);
}

// -3555 * count - 1: runs backwards, from 65535 at count 0.
static int32_t LowlandPoolOffset()
{
    return (int32_t)((0u - 3555u * count - 1u) & 0xFFFF);
}

// Projects the points of a render code into slots 0 up; false if the code
// draws nothing.
static bool ProjectCell(int code)
{
    switch (code) {
    case CELL_GROUND:
    case CELL_SHORE:
    case CELL_HIGHLAND:
    case CELL_LOWLAND:
    case CELL_OPENING:
        Corners(-5000);
        return true;
    case CELL_ROAD:
    case CELL_OPENING_ROAD:
        Corners(-9000);
        return true;
    case CELL_WATER:
        Sweep(WaterOffset());
        return true;
    case CELL_HIGHLAND_POOL:
        Sweep(HighlandPoolOffset());
        return true;
    case CELL_LOWLAND_POOL:
        Sweep(LowlandPoolOffset());
        return true;
    case CELL_BASE:
        FlatCorners(0, 9000);
        FlatCorners(4, -29000);
        return true;
    case CELL_MOUNT:
        Inset(0, 5000, 5000);
        return true;
    case CELL_MINIGUN:
        Inset(0, 5000, 10000);
        CellPoint(4, 10000, 15000, 30000);
        CellPoint(5, 55536, 15000, 30000);
        CellPoint(6, 55536, 50536, 30000);
        CellPoint(7, 10000, 50536, 30000);
        return true;
    case CELL_ANTIAIR:
        Inset(0, 5000, 10000);
        Inset(4, 20000, 45000);
        return true;
    case CELL_ARTILER:
        Inset(0, 20000, 10000);
        Inset(4, 5000, 30000);
        return true;
    case CELL_SLOWRAY:
        Inset(0, 5000, 10000);
        CellPoint(4, 32768, 32768, 30000);
        return true;
    case CELL_SNIPER:
        Inset(0, 5000, 10000);
        Inset(4, 25000, 90000);
        return true;
    case CELL_PLANT:
        Inset(0, 5000, 10000);
        Inset(4, 15000, 50000);
        return true;
    case CELL_OUTSIDE:
        OutsideCorners();
        return true;
    default:
        // 7, 8, 18 to 96, a locked region (100) and anything above.
        return false;
    }
}

static void DrawCell(int code, int x, int y)
{
    switch (code) {
    case CELL_GROUND:
        Ring(0, 2);
        zlline(0, 2, 2);
        break;
    case CELL_SHORE:
        Ring(0, 6);
        zlline(1, 3, 6);
        break;
    case CELL_HIGHLAND:
        Ring(0, 11);
        zlline(0, 2, 11);
        break;
    case CELL_LOWLAND:
        Ring(0, 14);
        zlline(0, 2, 14);
        break;
    case CELL_WATER:
    case CELL_HIGHLAND_POOL:
    case CELL_LOWLAND_POOL: {
        const uint8_t c = code == CELL_WATER ? 1 : code == CELL_HIGHLAND_POOL ? 9 : 4;
        zlline(0, 1, c);
        zlline(2, 3, c);
        break;
    }
    case CELL_BASE:
        ParityPair(0, x, y, 12);
        ParityPair(4, x, y, 12);
        zlline(4, 6, 12);
        zlline(7, 5, 12);
        break;
    case CELL_ROAD:
        ParityPair(0, x, y, 8);
        break;
    case CELL_MOUNT:
        Ring(0, 7);
        break;
    case CELL_MINIGUN:
        Ring(0, 8);
        Posts(7);
        Ring(4, 15);
        break;
    case CELL_ANTIAIR:
        Ring(0, 7);
        Posts(8);
        Ring(4, 12);
        break;
    case CELL_ARTILER:
        Ring(0, 8);
        Posts(7);
        Ring(4, 15);
        break;
    case CELL_SLOWRAY:
        Ring(0, 5);
        zlline(0, 4, 9);
        zlline(1, 4, 9);
        zlline(2, 4, 9);
        zlline(3, 4, 9);
        break;
    case CELL_SNIPER:
        Ring(0, 7);
        Posts(15);
        Ring(4, 10);
        break;
    case CELL_PLANT:
        Ring(0, 5);
        Posts(5);
        Ring(4, 13);
        break;
    case CELL_OPENING_ROAD:
        ParityPair(0, x, y, 3);
        break;
    case CELL_OPENING:
        Ring(0, 3);
        break;
    case CELL_OUTSIDE:
        zlline(3, 1, 8);
        zlline(0, 2, 8);
        break;
    }
}

//
// RenderCell: one cell. All of a cell's points are projected before any
// line is drawn, and only P2 decides whether the cell is drawn at all; the
// other lines use whatever their slots hold, stale or not.
//
void RenderCell(int8_t x, int8_t y)
{
    int code = CELL_OUTSIDE;
    if (x >= 0 && x < MAPW && y >= 0 && y < MAPW) {
        code = map[x * MAPW + y];
        const int u = mapunlock[(x / REGIONCELLS) * REGIONW + y / REGIONCELLS];
        if (u > wave + 1)
            code = CELL_LOCKED;
        else if (u > wave)
            code = code == CELL_ROAD ? CELL_OPENING_ROAD : CELL_OPENING;

        h00 = mapz[x * CORNERW + y] * HEIGHTSTEP;
        h10 = mapz[(x + 1) * CORNERW + y] * HEIGHTSTEP;
        h11 = mapz[(x + 1) * CORNERW + (y + 1)] * HEIGHTSTEP;
        h01 = mapz[x * CORNERW + (y + 1)] * HEIGHTSTEP;
    }
    cellx = x * FRACUNIT;
    celly = y * FRACUNIT;
    cellkx = x - windowx;
    cellky = y - windowy;

    if (!ProjectCell(code))
        return;
    if (vvis[2] == 0 || vbufferz[2] < 1)
        return;
    DrawCell(code, x, y);
}

//
// RenderMap: the 12 rows from cy - 6 to cy + 5; each row from its two outer
// cells inwards, left and right in turn, the cursor's column last, so that
// with the camera on the near side far cells are painted first.
//
void RenderMap()
{
    const int mx = cursorx / FRACUNIT, my = cursory / FRACUNIT;
    // A new frame's projections: nothing kept so far is valid.
    if (++keptstamp == 0) {
        for (auto &kind : kept)
            for (auto &row : kind)
                for (auto &p : row)
                    p.stamp = 0;
        keptstamp = 1;
    }
    keeping = true;
    windowx = mx - 7;
    windowy = my - 6;
    for (int r = -6; r <= 5; r++) {
        for (int j = 7; j >= 1; j--) {
            RenderCell((int8_t)(mx - j), (int8_t)(my + r));
            RenderCell((int8_t)(mx + j), (int8_t)(my + r));
        }
        RenderCell((int8_t)mx, (int8_t)(my + r));
    }
    keeping = false;
}
