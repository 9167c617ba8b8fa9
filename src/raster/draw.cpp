// Thick lines, rectangle outlines and bitmap text.

#include "raster/draw.h"

#include <cstdarg>
#include <cstdio>

#include "raster/font.h"
#include "raster/screen.h"

char s_textstring[128];
int8_t l_textstring;
uint8_t sfont[32768];

// Builds the font bitmap from the glyph art in tables/.
void InitFont()
{
    for (int c = 0; c < 128; c++)
        for (int k = 0; k < 16; k++)
            for (int j = 0; j < 16; j++)
                sfont[(16 * (c / 16) + k) * 256 + 16 * (c % 16) + j] =
                    font_art[c][k][j] == '#' ? 1 : 0;
}

static inline void PutPixel(int x, int y, uint8_t c)
{
    scrbuf[y * SCREENWIDTH + x] = c;
}

//
// DrawLine2: the thick line everything in the world is drawn with. Each step
// writes the four edge neighbours of its centre pixel, never the centre, and
// a centre on the outermost rows or columns writes nothing, so no write can
// leave the screen. The start point itself is never a centre.
//
void DrawLine2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    if (x1 < 0 && x2 < 0) return;
    if (x1 > 319 && x2 > 319) return;
    if (y1 < 0 && y2 < 0) return;
    if (y1 > 239 && y2 > 239) return;
    if (x1 == x2 && y1 == y2) return;

    int dx = x2 - x1, dy = y2 - y1;
    int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int n = adx > ady ? adx : ady;

    // Ends up to 65535 apart: the products need 64 bits, the steps fit in 32.
    int32_t sx = (int32_t)((int64_t)dx * 65536 / n);
    int32_t sy = (int32_t)((int64_t)dy * 65536 / n);
    int64_t px = (int64_t)x1 * 65536, py = (int64_t)y1 * 65536;

    for (int i = 0; i < n; i++) {
        px += sx;
        py += sy;
        int X = (int)(px >> 16), Y = (int)(py >> 16);
        if (X >= 1 && X <= 318 && Y >= 1 && Y <= 238) {
            PutPixel(X - 1, Y, c);
            PutPixel(X, Y - 1, c);
            PutPixel(X + 1, Y, c);
            PutPixel(X, Y + 1, c);
        }
    }
}

//
// DrawRect: the outline, corners sorted. The runs are linear indices, so a
// column past 319 carries on into the next row; the top-left corner pixel
// itself is never written.
//
void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c)
{
    int xa = x1 < x2 ? x1 : x2, xb = x1 < x2 ? x2 : x1;
    int ya = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
    auto put = [c](int i) {
        if (i >= 0 && i < SCREENSIZE)
            scrbuf[i] = c;
    };
    for (int k = 1; k <= xb - xa; k++) {
        put(ya * SCREENWIDTH + xa + k);
        put(yb * SCREENWIDTH + xa + k);
    }
    for (int k = 1; k <= yb - ya; k++) {
        put((ya + k) * SCREENWIDTH + xa);
        put((ya + k) * SCREENWIDTH + xb);
    }
}

//
// s_drawtext: l_textstring glyphs of s_textstring, 16 x 16 cells at an
// 8-pixel advance, so neighbouring cells overlap. Codes 128 to 255 have no
// cell in the font and draw nothing.
//
void s_drawtext(int16_t x, int16_t y, uint8_t c)
{
    for (int i = 0; i < l_textstring; i++) {
        unsigned ch = (uint8_t)s_textstring[i];
        if (ch > 127)
            continue;
        const uint8_t *cell = &sfont[(16 * (ch / 16)) * 256 + 16 * (ch % 16)];
        for (int k = 0; k < 16; k++) {
            int sy = y + k;
            if (sy < 0 || sy > 239)
                continue;
            for (int j = 0; j < 16; j++) {
                int sx = x + 8 * i + j;
                if (sx < 0 || sx > 319)
                    continue;
                if (cell[k * 256 + j])
                    PutPixel(sx, sy, c);
            }
        }
    }
}

void TextPrintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(s_textstring, sizeof(s_textstring), fmt, ap);
    va_end(ap);
    if (n < 0)
        n = 0;
    if (n > 127)
        n = 127;
    l_textstring = (int8_t)n;
}
