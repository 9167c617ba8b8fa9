// The pool of short-lived 3D line effects.
#pragma once
#include <cstdint>

constexpr int MAXLINES = 128; // the line effects pool

struct vline_t {
    int32_t life; // frames left to draw; free when 0 or less
    int32_t color;
    int32_t x1, y1, z1;    // end A: map x, height, map y (negated when drawn)
    int32_t x2, y2, z2;    // end B
    int32_t vx1, vy1, vz1; // added to end A every frame
    int32_t vx2, vy2, vz2; // added to end B every frame
    int32_t spare[2];
};
static_assert(sizeof(vline_t) == 16 * 4, "line records are sixteen ints");

extern vline_t vline[MAXLINES];
// The template SpawnLine copies. Its spares are never written, so whatever
// they hold goes into every new line: it carries from frame to frame.
extern vline_t newvline;

// vline[].life is written only by these three: the pool keeps track of its
// free slots.
void SpawnLine();
void RenderLines();
void ClearLines();
void RecountFreeLines(); // the pool was written wholesale (a continued game)

// Fills fields life .. vz2 of the template; the spares stay as they are.
void SetNewLine(int32_t life, int32_t color, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                int32_t y2, int32_t z2, int32_t vx1, int32_t vy1, int32_t vz1, int32_t vx2,
                int32_t vy2, int32_t vz2);
// The four-line burst around (x, y) at height h: the entry marker and the
// debris of a killed mob.
void SpawnBurst(int32_t x, int32_t h, int32_t y, int32_t color);
