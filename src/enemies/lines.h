// The pool of short-lived 3D line effects.
#pragma once
#include <cstdint>

struct vline_t {
    int32_t life;            // frames left to draw; free when 0 or less
    int32_t color;
    int32_t x1, y1, z1;      // end A: map x, height, map y (negated when drawn)
    int32_t x2, y2, z2;      // end B
    int32_t vx1, vy1, vz1;   // added to end A every frame
    int32_t vx2, vy2, vz2;   // added to end B every frame
    int32_t spare[2];
};
static_assert(sizeof(vline_t) == 16 * 4, "line records are sixteen ints");

extern vline_t vline[128];
extern vline_t newvline;

void SpawnLine();
void RenderLines();
