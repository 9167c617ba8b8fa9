// The frame buffer, the palette, the shade tables and the per-frame clear or fade.
#pragma once
#include <cstdint>
#include <cstring>

enum { SCREENWIDTH = 320, SCREENHEIGHT = 240, SCREENSIZE = SCREENWIDTH * SCREENHEIGHT };

extern uint8_t scrbuf[SCREENSIZE]; // palette indices, row-major, top row first
extern int32_t color[16];          // the sixteen base colours as 0xRRGGBB
extern uint8_t palette[768];       // red, green, blue of every index
extern uint8_t screenblend;        // 1: fade the last frame instead of clearing it

// The shade rules as arithmetic, for the loops over many pixels: one step
// moves an index sixteen rows of the palette down unless it is already in
// the last row. The low four bits never change, so n steps add 16 n to an
// index at most n rows above the last, and others end on the last row:
// the index held at its twin n rows above the last, then 16 n added. And,
// or, minimum and add are one vector instruction each. Equal to the tables
// for every index (tests/test_fastdraw.cpp).
inline uint8_t ShadeSteps(uint8_t v, unsigned n)
{
    const uint8_t cap = (uint8_t)((v & 15) | (240 - 16 * n));
    const uint8_t held = v < cap ? v : cap;
    return (uint8_t)(held + 16 * n);
}

// One step alone takes two operations: adding 16 wraps past 255 exactly for
// the last row, so the larger of the index and its sum is the step.
inline uint8_t ShadeStep(uint8_t v)
{
    const uint8_t down = (uint8_t)(v + 16);
    return down > v ? down : v;
}

inline uint8_t ShadeStep3(uint8_t v)
{
    return ShadeSteps(v, 3);
}

//
// n >= 1 bytes of colour c from p on, for the runs of pixels that are drawn
// whole: a few stores of up to sixteen bytes, the last block of a run
// overlapping the one before it. Cheaper than a call of memset for the short
// runs most drawing has.
//
inline void FillBytes(uint8_t *p, unsigned n, uint8_t c)
{
    const uint64_t v = 0x0101010101010101ull * c;
    if (n >= 16) {
        uint8_t *const last = p + n - 16;
        for (; p < last; p += 16) {
            memcpy(p, &v, 8);
            memcpy(p + 8, &v, 8);
        }
        memcpy(last, &v, 8);
        memcpy(last + 8, &v, 8);
    } else if (n >= 8) {
        memcpy(p, &v, 8);
        memcpy(p + n - 8, &v, 8);
    } else if (n >= 4) {
        memcpy(p, &v, 4);
        memcpy(p + n - 4, &v, 4);
    } else if (n >= 2) {
        memcpy(p, &v, 2);
        memcpy(p + n - 2, &v, 2);
    } else {
        *p = c;
    }
}

void InitPalette();
void PostRender();
// A flash of the whole screen in one colour, asked for by the play frame's
// logic (a mode change, a life lost) and painted by DrawFlash as the first
// step of its drawing, under the scene. The last colour asked for wins.
void FlashScreen(uint8_t c);
void DrawFlash();
void DarkRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Three shade steps on the linear indices from..to inclusive, the part inside
// the buffer only.
void DarkRun(int from, int to);
