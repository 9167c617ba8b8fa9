// The line effects pool: every shot, blast, burst and build flash is one
// line whose two ends drift by a fixed step per frame.

#include "enemies/lines.h"

#include "raster/draw.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

vline_t vline[MAXLINES];
vline_t newvline;
// Every slot below firstfree is live. Kept by every write of a life: here,
// in ClearLines and in RenderLines' ageing, so a full pool is known without
// looking at it.
static int firstfree;

// Line coordinates wrap like the 32-bit registers they always lived in;
// nothing in the game moves a line far enough for it to matter.
static inline int32_t Wrap(int64_t v)
{
    return (int32_t)(uint32_t)(uint64_t)v;
}

void SetNewLine(int32_t life, int32_t color, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                int32_t y2, int32_t z2, int32_t vx1, int32_t vy1, int32_t vz1, int32_t vx2,
                int32_t vy2, int32_t vz2)
{
    newvline.life = life;
    newvline.color = color;
    newvline.x1 = x1;
    newvline.y1 = y1;
    newvline.z1 = z1;
    newvline.x2 = x2;
    newvline.y2 = y2;
    newvline.z2 = z2;
    newvline.vx1 = vx1;
    newvline.vy1 = vy1;
    newvline.vz1 = vz1;
    newvline.vx2 = vx2;
    newvline.vy2 = vy2;
    newvline.vz2 = vz2;
}

//
// SpawnLine: the lowest free slot, or a random victim when all 128 are live.
// A new effect is never dropped; an old one may vanish early instead.
//
void SpawnLine()
{
    int slot = -1;
    for (int i = firstfree; i < MAXLINES; i++) {
        if (vline[i].life <= 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        firstfree = MAXLINES;
        slot = random128();
    } else {
        firstfree = slot + 1;
    }
    vline[slot] = newvline;
    // A template without life leaves its slot free.
    if (newvline.life <= 0 && slot < firstfree)
        firstfree = slot;
}

//
// RecountFreeLines: after the pool is put back from a kept game. Any value up
// to the lowest free slot keeps SpawnLine's choice; the lowest itself is
// the one a fresh count gives.
//
void RecountFreeLines()
{
    firstfree = 0;
    while (firstfree < MAXLINES && vline[firstfree].life > 0)
        firstfree++;
}

void ClearLines()
{
    for (int i = 0; i < MAXLINES; i++)
        vline[i].life = 0;
    firstfree = 0;
}

//
// SpawnBurst: a diamond with its corners half a cell out, each corner flying
// straight outward and upward. Used where a mob enters and where one dies.
//
void SpawnBurst(int32_t x, int32_t h, int32_t y, int32_t color)
{
    // Which way end A lies along x and end B along y, in half cells; each
    // end flies on the way it lies.
    static const int32_t shape[4][2] = {{-1, +1}, {+1, +1}, {-1, -1}, {+1, -1}};
    for (int i = 0; i < 4; i++) {
        int32_t sx = shape[i][0], sz = shape[i][1];
        SetNewLine(20, color, x + sx * (FRACUNIT / 2), h, y, x, h, y + sz * (FRACUNIT / 2),
                   sx * 8000, 2000, 0, 0, 2000, sz * 8000);
        SpawnLine();
    }
}

//
// RenderLines: draw, then move and age, in one pass. A line is drawn only
// when both ends are in front of the eye; it moves and ages either way.
//
void RenderLines()
{
    for (int i = 0; i < MAXLINES; i++) {
        vline_t &l = vline[i];
        if (l.life <= 0)
            continue;
        zlvertex = 0;
        zlpoint(l.x1, l.y1, Wrap(-(int64_t)l.z1));
        zlvertex = 1;
        zlpoint(l.x2, l.y2, Wrap(-(int64_t)l.z2));
        if (vbufferz[0] > 0 && vbufferz[1] > 0 && vvis[0] && vvis[1])
            zlline(0, 1, (uint8_t)l.color);

        l.x1 = Wrap((int64_t)l.x1 + l.vx1);
        l.y1 = Wrap((int64_t)l.y1 + l.vy1);
        l.z1 = Wrap((int64_t)l.z1 + l.vz1);
        l.x2 = Wrap((int64_t)l.x2 + l.vx2);
        l.y2 = Wrap((int64_t)l.y2 + l.vy2);
        l.z2 = Wrap((int64_t)l.z2 + l.vz2);
        l.life--;
        if (l.life <= 0 && i < firstfree)
            firstfree = i;
    }
}
