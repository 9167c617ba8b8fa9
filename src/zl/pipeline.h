// The matrix pipeline: transform, projection and the gliding camera.
#pragma once
#include <cstdint>

extern int32_t matrix[16];
extern int32_t matrix2[16];
extern int32_t camera[6];    // target: eye x, height, z, pitch, yaw, roll
extern int32_t tcamera[6];   // the smoothed camera the view is built from
extern int32_t dist;         // depth offset of the eye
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
