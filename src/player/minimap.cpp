// The minimap: a flat top-down picture of the open regions at four pixels per
// cell, centred on the cursor, with the live mobs as small rings.

#include "player/minimap.h"

#include <cstring>

#include "enemies/waves.h"
#include "raster/screen.h"
#include "world/level.h"

// Palette colour of each cell code: terrain as in the 3D view, base light
// red, road dark grey, mounts light grey, every turret and plant white.
const uint8_t mapcolor[20] = {2, 1, 6,  11, 9,  14, 4,  0,  0,  12,
                              8, 7, 15, 15, 15, 15, 15, 15, 15, 15};

//
// The map's pixels are written by linear index, as everything else in the
// HUD is: a column past the right edge lands at the start of the next row.
// The callers keep the rectangle on the screen, where this guard never
// drops a pixel; it only keeps a stray rectangle inside the frame buffer.
//
static inline void PutMapPixel(int x, int y, uint8_t c)
{
    int i = y * SCREENWIDTH + x;
    if (i >= 0 && i < SCREENSIZE)
        scrbuf[i] = c;
}

static uint8_t CellColour(int16_t gx, int16_t gy)
{
    uint8_t c = 0;
    if (CellOpen(gx, gy)) {
        uint8_t t = map[gx * MAPW + gy];
        // Only codes 0 .. 19 have a colour; nothing else is stored in the
        // map, but an unknown code shows black.
        if (t < sizeof(mapcolor))
            c = mapcolor[t];
    }
    return c;
}

//
// RenderMap4: columns x0 .. x1 - 1, rows y0 .. y1 - 1. The cursor sits at the
// centre pixel. Every intermediate is a 16-bit value, as the game has always
// kept them.
//
void RenderMap4(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    int16_t mx = (int16_t)((x0 + x1) / 2);
    int16_t my = (int16_t)((y0 + y1) / 2);
    // The cursor in quarter cells: the map scrolls a pixel at a time.
    int16_t qx = (int16_t)(cursorx / 16384);
    int16_t qy = (int16_t)(cursory / 16384);

    // One row of colours serves every row of the same map row: built when
    // the map row changes, cell by cell (four pixels share a cell), then
    // copied. The colour of a pixel depends only on its cell.
    static uint8_t row[SCREENWIDTH * 2];
    const int width = x1 - x0;
    const bool buffered = width <= (int)sizeof(row);
    int rowgy = -1000000;
    for (int py = y0; py < y1; py++) {
        // A row that lies wholly outside the frame buffer writes nothing.
        if (py * SCREENWIDTH + x1 - 1 < 0 || py * SCREENWIDTH + x0 >= SCREENSIZE)
            continue;
        // Truncation, not flooring: offsets -3 .. -1 still give cell 0, so
        // the first row and column of the map show seven pixels wide.
        int16_t gy = (int16_t)((int16_t)((py - my) + qy) / 4);
        if (!buffered) {
            for (int px = x0; px < x1; px++)
                PutMapPixel(px, py, CellColour((int16_t)((int16_t)((px - mx) + qx) / 4), gy));
            continue;
        }
        if (gy != rowgy) {
            rowgy = gy;
            int lastgx = -1000000;
            uint8_t c = 0;
            for (int px = x0; px < x1; px++) {
                int16_t gx = (int16_t)((int16_t)((px - mx) + qx) / 4);
                if (gx != lastgx) {
                    lastgx = gx;
                    c = CellColour(gx, gy);
                }
                row[px - x0] = c;
            }
        }
        const int at = py * SCREENWIDTH + x0;
        if (width > 0 && at >= 0 && at + width <= SCREENSIZE)
            memcpy(&scrbuf[at], row, (size_t)width);
        else
            for (int px = x0; px < x1; px++)
                PutMapPixel(px, py, row[px - x0]);
    }

    //
    // Mobs: a ring of eight pixels, the centre keeps the map's colour. The
    // bounds are strict, so a mob on the rectangle's edge is not drawn, and
    // one just inside the right or bottom edge draws a pixel beyond it (the
    // panels leave a border for it).
    //
    for (int i = 0; i < MAXMOBS; i++) {
        if (mob[i].hp <= 0)
            continue;
        int16_t sx = (int16_t)(mx + (int16_t)(((int64_t)mob[i].x - cursorx) / 16384));
        int16_t sy = (int16_t)(my + (int16_t)(((int64_t)mob[i].y - cursory) / 16384));
        if (!(x0 < sx && sx < x1 && y0 < sy && sy < y1))
            continue;
        uint8_t c = (uint8_t)mob[i].color;
        PutMapPixel(sx - 1, sy - 1, c);
        PutMapPixel(sx, sy - 1, c);
        PutMapPixel(sx + 1, sy - 1, c);
        PutMapPixel(sx - 1, sy, c);
        PutMapPixel(sx + 1, sy, c);
        PutMapPixel(sx - 1, sy + 1, c);
        PutMapPixel(sx, sy + 1, c);
        PutMapPixel(sx + 1, sy + 1, c);
    }
}
