// The frame buffer, palette, shade tables, the per-frame clear or fade and DarkRect.

#include "raster/screen.h"

#include <cstring>

uint8_t scrbuf[SCREENSIZE];
int32_t color[16];
uint8_t palette[768];
uint8_t NextColor0[256];
uint8_t NextColor2[256];
uint8_t screenblend = 1;

// The sixteen CGA text colours.
static const int32_t basecolors[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

//
// InitPalette: each row of sixteen is the row above it times 8/10, rounded
// down, so the rounding accumulates from row to row.
//
void InitPalette()
{
    for (int c = 0; c < 16; c++) {
        color[c] = basecolors[c];
        palette[3 * c + 0] = (color[c] >> 16) & 0xFF;
        palette[3 * c + 1] = (color[c] >> 8) & 0xFF;
        palette[3 * c + 2] = color[c] & 0xFF;
    }
    for (int i = 16; i < 256; i++)
        for (int ch = 0; ch < 3; ch++)
            palette[3 * i + ch] = palette[3 * (i - 16) + ch] * 8 / 10;
}

void InitShades()
{
    for (int i = 0; i < 256; i++)
        NextColor0[i] = i < 240 ? i + 16 : i;
    for (int i = 0; i < 256; i++)
        NextColor2[i] = NextColor0[NextColor0[NextColor0[i]]];
}

//
// PostRender: the start of every frame's picture. With screen blending the
// last frame fades by one shade step instead of being cleared, which leaves
// trails.
//
void PostRender()
{
    if (screenblend) {
        // Vector code, unrolled: fewer instructions for the loop's own count
        // and jump.
#pragma GCC unroll 4
        for (int i = 0; i < SCREENSIZE; i++)
            scrbuf[i] = ShadeStep(scrbuf[i]);
    } else {
        memset(scrbuf, 0, sizeof(scrbuf));
    }
}

//
// DarkRect: inclusive bounds, not sorted. Columns are not clipped on their
// own: x = 320 reaches the first pixel of the next row, as the title panels
// rely on. Only indices outside the buffer are skipped.
//
void DarkRun(int from, int to)
{
    if (from < 0)
        from = 0;
    if (to > SCREENSIZE - 1)
        to = SCREENSIZE - 1;
    if (to - from + 1 < 16) {
        for (int i = from; i <= to; i++)
            scrbuf[i] = ShadeStep3(scrbuf[i]);
        return;
    }
    // Blocks of a fixed size, which the compiler turns into vector code. The
    // last block ends at `to` and may overlap the one before it: it is taken
    // from the bytes as they were before the run, so nothing is darkened
    // twice.
    uint8_t tail[16];
    memcpy(tail, &scrbuf[to - 15], 16);
    for (int i = from; i + 16 <= to + 1; i += 16)
        for (int k = 0; k < 16; k++)
            scrbuf[i + k] = ShadeStep3(scrbuf[i + k]);
    for (int k = 0; k < 16; k++)
        scrbuf[to - 15 + k] = ShadeStep3(tail[k]);
}

//
// Each row is one run of linear indices, so a run wider than the screen
// overlaps the next row's and those pixels are darkened once per run, as
// they always were.
//
void DarkRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    if (x1 > x2)
        return;
    for (int y = y1; y <= y2; y++)
        DarkRun(y * SCREENWIDTH + x1, y * SCREENWIDTH + x2);
}
