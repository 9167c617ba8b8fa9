// The thick line's insides, inline for zlline (src/zl/pipeline.cpp), which
// draws nearly every line of a frame: a call and its register saves cost as
// much as a short line does. Everything else calls DrawLine2 (draw.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/screen.h"

// The lines with an end off 1..318 x 1..238, or none to draw (draw.cpp).
void DrawLine2Clipped(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c);

//
// The steps of a line from the first one drawn: p is its centre and f the
// fraction of its shorter-axis coordinate, in the top 16 bits so that the
// add of the step's fraction `frac` carries out exactly when the running sum
// passes a whole pixel. Draws that step and `more` after it; each moves the
// pointer by d0 (the longer axis's pixel and the whole part of the shorter
// axis's step), and by one pixel more along the shorter axis on a carry.
// Four steps a turn: all the writes are the same colour, so their order does
// not matter. The carry is added as it is where the shorter axis is x (an
// add with carry); where it is y, it picks one of two moves (a subtract with
// borrow makes it 0 or -1, an index into `move`), as a select costs more.
//
template <bool XMajor>
__attribute__((always_inline)) inline void DrawLine2Steps(uint8_t *p, uint32_t f, uint32_t frac,
                                                          ptrdiff_t d0, unsigned more, uint8_t c)
{
    const ptrdiff_t moves[2] = {d0 + SCREENWIDTH, d0};
    const ptrdiff_t *const move = moves + 1;
    auto step = [&] {
        const bool carry = __builtin_add_overflow(f, frac, &f);
        if constexpr (XMajor)
            p += move[-(ptrdiff_t)carry];
        else
            p += d0 + carry;
    };
    auto put = [&] {
        p[-1] = c;
        p[-SCREENWIDTH] = c;
        p[1] = c;
        p[SCREENWIDTH] = c;
    };
    put();
    switch (more & 3) {
    case 3:
        step();
        put();
        [[fallthrough]];
    case 2:
        step();
        put();
        [[fallthrough]];
    case 1:
        step();
        put();
    }
    for (more >>= 2; more != 0; more--) {
        step();
        put();
        step();
        put();
        step();
        put();
        step();
        put();
    }
}

// A line that stays on a row (or, steep, on a column) for at least this
// many steps on average is drawn a run at a time (DrawLine2Runs).
enum { LINE_RUN_STEPS = 8 };

//
// The steps of a line drawn a run at a time: a run is the steps whose
// centres share the shorter axis's coordinate m, lo to hi along the longer
// one. Their four neighbours make, where the longer axis is x: row m from
// lo - 1 to hi + 1 (only lo - 1 and lo + 1 for a run of one step, whose own
// centre no step writes), and rows m - 1 and m + 1 from lo to hi; where it
// is y: columns m - 1 to m + 1 of rows lo to hi, and column m of rows lo - 1
// and hi + 1 (a run of one step as a single step). The steps are `more` + 1
// from the one whose centre is a on the longer axis and p >> 16 on the
// shorter (p in 16.16), each one pixel along the longer axis in direction
// dir and s in p; all their centres lie in 1..318 x 1..238. The steps of a
// run are counted by a division: the first step past the run's end (s > 0)
// or start (s < 0).
//
template <bool XMajor>
__attribute__((always_inline)) inline void DrawLine2Runs(int a, int32_t p, int dir, int32_t s,
                                                         unsigned more, uint8_t c)
{
    unsigned left = more + 1;
    while (left != 0) {
        const int m = p >> 16;
        const int32_t f = p - m * 65536; // 0 .. 65535
        unsigned k = left;
        if (s > 0)
            k = (unsigned)((65536 - f + s - 1) / s);
        else if (s < 0)
            k = (unsigned)(f / -s) + 1;
        if (k > left)
            k = left;
        const int end = a + dir * (int)(k - 1);
        const int lo = dir > 0 ? a : end, hi = dir > 0 ? end : a;
        if constexpr (XMajor) {
            uint8_t *const row = &scrbuf[m * SCREENWIDTH];
            if (hi > lo) {
                FillBytes(row + lo - 1, (unsigned)(hi - lo + 3), c);
            } else {
                row[lo - 1] = c;
                row[lo + 1] = c;
            }
            FillBytes(row - SCREENWIDTH + lo, (unsigned)(hi - lo + 1), c);
            FillBytes(row + SCREENWIDTH + lo, (unsigned)(hi - lo + 1), c);
        } else {
            uint8_t *q = &scrbuf[lo * SCREENWIDTH + m];
            q[-SCREENWIDTH] = c;
            if (hi > lo) {
                // Two rows a turn.
                const uint16_t two = (uint16_t)(0x0101u * c);
                int rows = hi - lo + 1;
                for (; rows >= 2; rows -= 2, q += 2 * SCREENWIDTH) {
                    memcpy(q - 1, &two, 2);
                    q[1] = c;
                    memcpy(q + SCREENWIDTH - 1, &two, 2);
                    q[SCREENWIDTH + 1] = c;
                }
                if (rows != 0) {
                    memcpy(q - 1, &two, 2);
                    q[1] = c;
                    q += SCREENWIDTH;
                }
                *q = c;
            } else {
                q[-1] = c;
                q[1] = c;
                q[SCREENWIDTH] = c;
            }
        }
        a = end + dir;
        p += (int32_t)k * s;
        left -= k;
    }
}

//
// DrawLine2 itself. When both ends lie in 1..318 x 1..238 every step's
// centre lies between them, so none is clipped: steps 1 to n are drawn, and
// the ends' differences, at most 317, keep the step's arithmetic in 32 bits.
// The step along the longer axis is +-65536 exactly; the start's fraction is
// 0, so step 1 cannot carry.
//
__attribute__((always_inline)) inline void DrawLine2Inline(int16_t x1, int16_t y1, int16_t x2,
                                                           int16_t y2, uint8_t c)
{
    if ((x1 & x2) < 0) // both ends left of the screen: the commonest miss by far
        return;
    if ((unsigned)(x1 - 1) >= 318u || (unsigned)(x2 - 1) >= 318u || (unsigned)(y1 - 1) >= 238u ||
        (unsigned)(y2 - 1) >= 238u) {
        // Every centre lies between the ends on both axes (the shorter
        // axis's step is rounded towards zero): with both ends on the same
        // side of the centre lines 1..318 x 1..238, nothing is drawn.
        if (((x1 - 1) & (x2 - 1)) < 0 || ((318 - x1) & (318 - x2)) < 0 ||
            ((y1 - 1) & (y2 - 1)) < 0 || ((238 - y1) & (238 - y2)) < 0)
            return;
        DrawLine2Clipped(x1, y1, x2, y2, c);
        return;
    }
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    uint8_t *const p0 = &scrbuf[y1 * SCREENWIDTH + x1];
    if (adx >= ady) {
        if (adx == 0)
            return;
        const int32_t s = dy * 65536 / adx;
        if (adx >= LINE_RUN_STEPS * ady) {
            const int dir = dx > 0 ? 1 : -1;
            DrawLine2Runs<true>(x1 + dir, y1 * 65536 + s, dir, s, (unsigned)adx - 1, c);
            return;
        }
        const ptrdiff_t d0 = (dx > 0 ? 1 : -1) + (ptrdiff_t)(s >> 16) * SCREENWIDTH;
        DrawLine2Steps<true>(p0 + d0, (uint32_t)s << 16, (uint32_t)s << 16, d0, (unsigned)adx - 1,
                             c);
    } else {
        const int32_t s = dx * 65536 / ady;
        if (ady >= LINE_RUN_STEPS * adx) {
            const int dir = dy > 0 ? 1 : -1;
            DrawLine2Runs<false>(y1 + dir, x1 * 65536 + s, dir, s, (unsigned)ady - 1, c);
            return;
        }
        const ptrdiff_t d0 = (dy > 0 ? SCREENWIDTH : -SCREENWIDTH) + (ptrdiff_t)(s >> 16);
        DrawLine2Steps<false>(p0 + d0, (uint32_t)s << 16, (uint32_t)s << 16, d0, (unsigned)ady - 1,
                              c);
    }
}
