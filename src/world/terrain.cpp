// The terrain around the cursor, drawn cell by cell as wireframe.

#include "world/terrain.h"

#include <cstdint>

#include "core/state.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

// The cell being drawn: its map position in 16.16, and in the map the index
// of its first corner's height (for a cell on the map).
static int32_t cellx, celly;
static int cornerz;

// The height of the cell's corner (i, j), in height units.
static inline int32_t CornerHeight(int i, int j)
{
    return mapz[cornerz + i * CORNERW + j] * HEIGHTSTEP;
}

//
// The offsets into a cell that the shapes put points at, along either map
// axis; each inset d sits just before its mirror FRACUNIT - d.
//
// clang-format off
enum {
    D0, D1,  // the cell's near and far edges
    D5000, D60536, D10000, D55536, D15000, D50536, D20000, D45536, D25000, D40536,
    DHALF,   // the middle
    NOFFSETS
};
static const int32_t offsets[NOFFSETS] = {
    0, FRACUNIT,
    5000, FRACUNIT - 5000, 10000, FRACUNIT - 10000, 15000, FRACUNIT - 15000,
    20000, FRACUNIT - 20000, 25000, FRACUNIT - 25000,
    32768,
};
// clang-format on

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
enum { WINDOWW = 16, WINDOWH = 13 }; // the corners of RenderMap's 15 x 12 cells
struct Projected {
    uint32_t stamp; // equal to keptstamp: this frame's
    int32_t vis;
    int32_t s[3]; // x, y, depth; only when vis
};
static Projected kept[CORNERKINDS][WINDOWH][WINDOWW];
static uint32_t keptstamp;
static int windowx, windowy; // the window's first corner
static int cellkx, cellky;   // the cell's first corner in the window
static bool inwindow;        // RenderMap draws: the window's terms and kept corners

//
// The window's points cost less than zlpoint's nine products. The matrix
// stands still while the map is drawn, and zlpoint's rows are sums of one
// term per coordinate. A point's x is a corner column's, a multiple of
// FRACUNIT, plus an offset d from the table; after the shift by six the
// column's part is a multiple of 1024, so its product a multiple of 16, and
// the term splits exactly: floor((16k + B) / 16) = k + floor(B / 16). So a
// row's sum is the column's term, the offset's, the same for z = -(row + d),
// and the height's, the only product left per point. The terms of the
// columns, the rows (with the translation) and the offsets are taken once a
// frame; the sums are those of zlpoint whenever its products fit, as they
// must.
//
static int32_t colterm[WINDOWW][3]; // x = (windowx + i) * FRACUNIT
static int32_t rowterm[WINDOWH][3]; // z = -(windowy + j) * FRACUNIT, plus the translation
static int32_t xterm[NOFFSETS][3];  // x = d
static int32_t zterm[NOFFSETS][3];  // z = -d
static int32_t hfactor[3];          // the height column, m >> 6

static void TakeWindowTerms()
{
    for (int p = 0; p < 3; p++) {
        const int32_t *m = &matrix[p * 4];
        for (int i = 0; i < WINDOWW; i++)
            colterm[i][p] = zlterm((windowx + i) * FRACUNIT, m[0]);
        for (int j = 0; j < WINDOWH; j++)
            rowterm[j][p] = zlterm(-((windowy + j) * FRACUNIT), m[2]) + (m[3] & ~63);
        for (int d = 0; d < NOFFSETS; d++) {
            xterm[d][p] = zlterm(offsets[d], m[0]);
            zterm[d][p] = zlterm(-offsets[d], m[2]);
        }
        hfactor[p] = m[1] >> 6;
    }
}

// The height's term of each row: the one product a window point takes.
static inline void HeightTerms(int32_t h, int32_t t[3])
{
    const int32_t b = h >> 6;
    t[0] = (b * hfactor[0]) >> 4;
    t[1] = (b * hfactor[1]) >> 4;
    t[2] = (b * hfactor[2]) >> 4;
}

// Point `slot` of the cell: (dx, dy) from the cell's corner along the map
// axes, h in height units. Map row y is world depth -y.
static void RawCellPoint(int slot, int32_t dx, int32_t dy, int32_t h)
{
    zlvertex = slot;
    zlpoint(cellx + dx, h, -(celly + dy));
}

// Point `slot` of the cell at the offsets ix, iy from the table.
static void CellPoint(int slot, int ix, int iy, int32_t h)
{
    if (!inwindow) {
        RawCellPoint(slot, offsets[ix], offsets[iy], h);
        return;
    }
    const int32_t *c = colterm[cellkx], *r = rowterm[cellky], *ox = xterm[ix], *oz = zterm[iy];
    int32_t t[3];
    HeightTerms(h, t);
    zlvertex = slot;
    zlproject(c[0] + ox[0] + r[0] + oz[0] + t[0], c[1] + ox[1] + r[1] + oz[1] + t[1],
              c[2] + ox[2] + r[2] + oz[2] + t[2]);
}

// The height of the cell's corner (i, j) as `kind` draws it.
static inline int32_t KindHeight(int kind, int i, int j)
{
    if (kind == CORNER_OUTSIDE)
        return -15000;
    return CornerHeight(i, j) + (kind == CORNER_ROAD ? -9000 : -5000);
}

// Corner (i, j) of the cell as `kind`, which this frame has not projected
// yet: projected into `p`.
static void KeepCorner(Projected &p, int kind, int i, int j)
{
    const int32_t *tx = colterm[cellkx + i], *tz = rowterm[cellky + j];
    int32_t t[3];
    HeightTerms(KindHeight(kind, i, j), t);
    p.stamp = keptstamp;
    p.vis = zlperspective(tx[0] + tz[0] + t[0], tx[1] + tz[1] + t[1], tx[2] + tz[2] + t[2], p.s);
}

// Corner (i, j) of the cell as `kind` into `slot` from its kept projection
// `p`, made first if this frame (`stamp`) has none.
static inline void KeptPoint(Projected &p, uint32_t stamp, int kind, int slot, int i, int j)
{
    if (p.stamp != stamp)
        KeepCorner(p, kind, i, j);
    zlvertex = slot;
    if (p.vis) {
        vbufferx[slot] = p.s[0];
        vbuffery[slot] = p.s[1];
        vbufferz[slot] = p.s[2];
    }
    vvis[slot] = p.vis;
}

// The cell's four corners as `kind`, into slots 0 to 3.
static void KeptCorners(int kind)
{
    if (!inwindow) {
        RawCellPoint(0, 0, 0, KindHeight(kind, 0, 0));
        RawCellPoint(1, FRACUNIT, 0, KindHeight(kind, 1, 0));
        RawCellPoint(2, FRACUNIT, FRACUNIT, KindHeight(kind, 1, 1));
        RawCellPoint(3, 0, FRACUNIT, KindHeight(kind, 0, 1));
        return;
    }
    Projected *k = &kept[kind][cellky][cellkx];
    const uint32_t stamp = keptstamp;
    KeptPoint(k[0], stamp, kind, 0, 0, 0);
    KeptPoint(k[1], stamp, kind, 1, 1, 0);
    KeptPoint(k[WINDOWW + 1], stamp, kind, 2, 1, 1);
    KeptPoint(k[WINDOWW], stamp, kind, 3, 0, 1);
}

// A point of ProjectInset: the terms it shares with the others, and its own x
// and z offsets' terms.
static inline void SquarePoint(int slot, const int32_t *base, const int32_t *tx, const int32_t *tz)
{
    zlvertex = slot;
    zlproject(base[0] + tx[0] + tz[0], base[1] + tx[1] + tz[1], base[2] + tx[2] + tz[2]);
}

//
// A rectangle at height h from slot `first` on: x offsets ix and its mirror
// ix + 1, z offsets iy and iy + 1, in the order (ix, iy), (ix + 1, iy),
// (ix + 1, iy + 1), (ix, iy + 1). In the window its four points share the
// cell's terms and the height's.
//
static void ProjectInset(int first, int ix, int iy, int32_t h)
{
    if (!inwindow) {
        RawCellPoint(first + 0, offsets[ix], offsets[iy], h);
        RawCellPoint(first + 1, offsets[ix + 1], offsets[iy], h);
        RawCellPoint(first + 2, offsets[ix + 1], offsets[iy + 1], h);
        RawCellPoint(first + 3, offsets[ix], offsets[iy + 1], h);
        return;
    }
    const int32_t *c = colterm[cellkx], *r = rowterm[cellky];
    int32_t t[3];
    HeightTerms(h, t);
    const int32_t base[3] = {c[0] + r[0] + t[0], c[1] + r[1] + t[1], c[2] + r[2] + t[2]};
    SquarePoint(first + 0, base, xterm[ix], zterm[iy]);
    SquarePoint(first + 1, base, xterm[ix + 1], zterm[iy]);
    SquarePoint(first + 2, base, xterm[ix + 1], zterm[iy + 1]);
    SquarePoint(first + 3, base, xterm[ix], zterm[iy + 1]);
}

// The four corners at one fixed height, from slot `first` on.
static void FlatCorners(int first, int32_t h)
{
    ProjectInset(first, D0, D0, h);
}

// A square inset by offset i (and its mirror i + 1) on every side, at
// height h, from slot `first` on.
static void Inset(int first, int i, int32_t h)
{
    ProjectInset(first, i, i, h);
}

//
// The liquids: two lines 10000 below the corners, one across each axis, at
// offset g into the cell. The third point sits on the dy = 0 edge but takes
// the height of the far corner; the liquid has always been drawn so. The
// offset runs with the frame counter, so these few points take zlpoint's
// way.
//
static void Sweep(int32_t g)
{
    RawCellPoint(0, 0, g, CornerHeight(0, 0) - 10000);
    RawCellPoint(1, FRACUNIT, g, CornerHeight(1, 0) - 10000);
    RawCellPoint(2, g, 0, CornerHeight(1, 1) - 10000);
    RawCellPoint(3, g, FRACUNIT, CornerHeight(0, 1) - 10000);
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
        KeptCorners(CORNER_GROUND);
        return true;
    case CELL_ROAD:
    case CELL_OPENING_ROAD:
        KeptCorners(CORNER_ROAD);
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
        Inset(0, D5000, 5000);
        return true;
    case CELL_MINIGUN:
        Inset(0, D5000, 10000);
        ProjectInset(4, D10000, D15000, 30000);
        return true;
    case CELL_ANTIAIR:
        Inset(0, D5000, 10000);
        Inset(4, D20000, 45000);
        return true;
    case CELL_ARTILER:
        Inset(0, D20000, 10000);
        Inset(4, D5000, 30000);
        return true;
    case CELL_SLOWRAY:
        Inset(0, D5000, 10000);
        CellPoint(4, DHALF, DHALF, 30000);
        return true;
    case CELL_SNIPER:
        Inset(0, D5000, 10000);
        Inset(4, D25000, 90000);
        return true;
    case CELL_PLANT:
        Inset(0, D5000, 10000);
        Inset(4, D15000, 50000);
        return true;
    case CELL_OUTSIDE:
        KeptCorners(CORNER_OUTSIDE);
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
// One cell at map position (x, y). All of a cell's points are projected
// before any line is drawn, and only P2 decides whether the cell is drawn at
// all; the other lines use whatever their slots hold, stale or not.
//
static void DrawMapCell(int x, int y)
{
    int code = CELL_OUTSIDE;
    if (x >= 0 && x < MAPW && y >= 0 && y < MAPW) {
        code = map[x * MAPW + y];
        const int u = mapunlock[(x / REGIONCELLS) * REGIONW + y / REGIONCELLS];
        if (u > wave + 1)
            code = CELL_LOCKED;
        else if (u > wave)
            code = code == CELL_ROAD ? CELL_OPENING_ROAD : CELL_OPENING;
        cornerz = x * CORNERW + y;
    }
    cellx = x * FRACUNIT;
    celly = y * FRACUNIT;

    if (!ProjectCell(code))
        return;
    if (vvis[2] == 0 || vbufferz[2] < 1)
        return;
    DrawCell(code, x, y);
}

// RenderCell: one cell alone, every point projected by zlpoint.
void RenderCell(int8_t x, int8_t y)
{
    inwindow = false;
    DrawMapCell(x, y);
}

//
// ForgetKeptCorners: the kept projections are good for one frame only and
// nothing of them carries to the next, but their stamps do; a continued game
// starts the count again as a new process would.
//
void ForgetKeptCorners()
{
    for (auto &kind : kept)
        for (auto &row : kind)
            for (auto &p : row)
                p.stamp = 0;
    keptstamp = 0;
}

//
// RenderMap: the 12 rows from cy - 6 to cy + 5; each row from its two outer
// cells inwards, left and right in turn, the cursor's column last, so that
// with the camera on the near side far cells are painted first.
//
static const int columnorder[WINDOWW - 1] = {-7, 7, -6, 6, -5, 5, -4, 4, -3, 3, -2, 2, -1, 1, 0};

void RenderMap()
{
    const int mx = cursorx / FRACUNIT, my = cursory / FRACUNIT;
    windowx = mx - 7;
    windowy = my - 6;
    // The cells' coordinates are bytes: a window that reaches past them
    // (never in play) is drawn cell by cell, as they wrap.
    if (windowx < -128 || windowx + WINDOWW - 2 > 127 || windowy < -128 ||
        windowy + WINDOWH - 2 > 127) {
        for (int r = 0; r < WINDOWH - 1; r++)
            for (int c : columnorder)
                RenderCell((int8_t)(mx + c), (int8_t)(windowy + r));
        return;
    }

    // A new frame's projections: nothing kept so far is valid.
    if (++keptstamp == 0) {
        for (auto &kind : kept)
            for (auto &row : kind)
                for (auto &p : row)
                    p.stamp = 0;
        keptstamp = 1;
    }
    TakeWindowTerms();
    inwindow = true;
    for (int r = 0; r < WINDOWH - 1; r++) {
        cellky = r;
        for (int c : columnorder) {
            cellkx = c + 7;
            DrawMapCell(mx + c, windowy + r);
        }
    }
    inwindow = false;
}
