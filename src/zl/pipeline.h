// The matrix pipeline: transform, projection and the gliding camera.
#pragma once
#include <cstdint>

extern int32_t matrix[16];
extern int32_t matrix2[16];
extern int32_t matrixstack[16];  // the one matrix zlpushmatrix keeps
extern int32_t camera[6];        // target: eye x, height, z, pitch, yaw, roll
extern int32_t tcamera[6];       // the smoothed camera the view is built from
extern int32_t dist;             // depth offset of the eye
constexpr int32_t dist0 = 90000; // points at depth -dist0 or beyond are not shown
extern int32_t vbufferx[1024];
extern int32_t vbuffery[1024];
extern int32_t vbufferz[1024];
extern int32_t vvis[1024];
extern int32_t zlvertex;

void zlclearscene();
void zlrotatex(int angle);
void zlrotatey(int angle);
void zlrotatez(int angle);
void zltranslate(int tx, int ty, int tz);
void zlpushmatrix();
void zlpopmatrix();
void zlpoint(int x, int y, int z);
void matrixmul();
// A thick line between two projected vertex slots; the positions reach the
// line routine cut to 16 bits, as they always have.
void zlline(int a, int b, uint8_t c);

//
// zlpoint in two halves, for many points under one matrix (the terrain):
// row p of the transform is zlterm(x, m[p][0]) + zlterm(y, m[p][1]) +
// zlterm(z, m[p][2]) + (m[p][3] & ~63), and zlproject puts the three sums
// into slot zlvertex. Each coordinate loses its low six bits before the
// multiply; the product must fit in 32 bits, as it always has.
//
inline int32_t zlterm(int32_t v, int32_t m)
{
    return ((v >> 6) * (m >> 6)) >> 4;
}

// The perspective of a transformed point: its screen position and depth
// into s; false, and s untouched, for a point at or beyond the visibility
// limit.
inline bool zlperspective(int32_t x, int32_t y, int32_t z, int32_t s[3])
{
    if (z <= -dist0)
        return false;
    const int32_t d = (z + dist) >> 6;
    s[0] = 140 + (((zlterm(x, dist) << 6) / d) >> 4);
    s[1] = 120 - (((zlterm(y, dist) << 6) / d) >> 4);
    s[2] = z;
    return true;
}

// The perspective into slot zlvertex. A point at or beyond the visibility
// limit only clears vvis; the slot keeps its old position, which the
// renderers may still draw to.
inline void zlproject(int32_t x, int32_t y, int32_t z)
{
    const int slot = zlvertex;
    int32_t s[3];
    if (zlperspective(x, y, z, s)) {
        vbufferx[slot] = s[0];
        vbuffery[slot] = s[1];
        vbufferz[slot] = s[2];
        vvis[slot] = 1;
    } else {
        vvis[slot] = 0;
    }
}
