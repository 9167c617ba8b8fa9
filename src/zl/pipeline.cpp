// The fixed-point matrix pipeline, the projection and the gliding camera.

#include "zl/pipeline.h"

#include <cstring>

#include "raster/line.h"
#include "zl/fixed.h"

int32_t matrix[16];
int32_t matrix2[16];
static int32_t mmatrix[16];
int32_t matrixstack[16];
int32_t camera[6];
int32_t tcamera[6];
int32_t dist = 95500;
int32_t vbufferx[1024];
int32_t vbuffery[1024];
int32_t vbufferz[1024];
int32_t vvis[1024];
int32_t zlvertex;

//
// Products of two 16.16 values: both factors lose their low six bits before
// the multiply so that the product stays inside 32 bits for anything within
// a few hundred cells of the eye. The pixel-exact picture depends on it.
//
static inline int32_t FixMul(int32_t a, int32_t b)
{
    return ((a >> 6) * (b >> 6)) >> 4;
}

void matrixmul()
{
    memset(mmatrix, 0, sizeof(mmatrix));
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++)
                mmatrix[i * 4 + j] += FixMul(matrix[i * 4 + k], matrix2[k * 4 + j]);
    memcpy(matrix, mmatrix, sizeof(matrix));
}

//
// The product with an operand that is zero outside `Nonzero` (bit 4 k + j
// for entry [k][j]), as each rotation and translation is: a term with a zero
// factor is FixMul(a, 0) = 0 whatever a is, so leaving those out changes no
// sum, and the rest are added in matrixmul's order. The mobs take two of
// these each.
//
template <unsigned Nonzero> static void OperandMul()
{
    int32_t out[16];
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) {
#pragma GCC unroll 4
        for (int j = 0; j < 4; j++) {
            int32_t sum = 0;
#pragma GCC unroll 4
            for (int k = 0; k < 4; k++)
                if (Nonzero & (1u << (k * 4 + j)))
                    sum += FixMul(matrix[i * 4 + k], matrix2[k * 4 + j]);
            out[i * 4 + j] = sum;
        }
    }
    memcpy(matrix, out, sizeof(matrix));
}

// Entry [k][j] of an operand as a bit of its mask.
constexpr unsigned Entry(int k, int j)
{
    return 1u << (k * 4 + j);
}

// clang-format off
static void SetOperand(int32_t m00, int32_t m01, int32_t m02, int32_t m03,
                       int32_t m10, int32_t m11, int32_t m12, int32_t m13,
                       int32_t m20, int32_t m21, int32_t m22, int32_t m23)
{
    const int32_t m[16] = {m00, m01, m02, m03, m10, m11, m12, m13,
                           m20, m21, m22, m23, 0, 0, 0, FRACUNIT};
    memcpy(matrix2, m, sizeof(matrix2));
}

void zlrotatex(int angle)
{
    int32_t s = f_sin[angle & 4095], c = f_cos[angle & 4095];
    SetOperand(FRACUNIT, 0, 0, 0,
               0, c, -s, 0,
               0, s, c, 0);
    OperandMul<Entry(0, 0) | Entry(1, 1) | Entry(1, 2) | Entry(2, 1) | Entry(2, 2) |
               Entry(3, 3)>();
}

// About y the sense of rotation is the opposite of x and z.
void zlrotatey(int angle)
{
    int32_t s = f_sin[angle & 4095], c = f_cos[angle & 4095];
    SetOperand(c, 0, -s, 0,
               0, FRACUNIT, 0, 0,
               s, 0, c, 0);
    OperandMul<Entry(0, 0) | Entry(0, 2) | Entry(1, 1) | Entry(2, 0) | Entry(2, 2) |
               Entry(3, 3)>();
}

void zlrotatez(int angle)
{
    int32_t s = f_sin[angle & 4095], c = f_cos[angle & 4095];
    SetOperand(c, -s, 0, 0,
               s, c, 0, 0,
               0, 0, FRACUNIT, 0);
    OperandMul<Entry(0, 0) | Entry(0, 1) | Entry(1, 0) | Entry(1, 1) | Entry(2, 2) |
               Entry(3, 3)>();
}

void zltranslate(int tx, int ty, int tz)
{
    SetOperand(FRACUNIT, 0, 0, tx,
               0, FRACUNIT, 0, ty,
               0, 0, FRACUNIT, tz);
    OperandMul<Entry(0, 0) | Entry(0, 3) | Entry(1, 1) | Entry(1, 3) | Entry(2, 2) |
               Entry(2, 3) | Entry(3, 3)>();
}
// clang-format on

void zlpushmatrix()
{
    memcpy(matrixstack, matrix, sizeof(matrix));
}

void zlpopmatrix()
{
    memcpy(matrix, matrixstack, sizeof(matrix));
}

// zlpoint: transform by the matrix and project into slot zlvertex.
void zlpoint(int x, int y, int z)
{
    // The fourth coordinate is FRACUNIT: (1024 * (m >> 6)) >> 4 is m with its
    // low six bits cleared, whenever the product fits as it must.
    int32_t out[3];
    for (int p = 0; p < 3; p++) {
        const int32_t *m = &matrix[p * 4];
        out[p] = zlterm(x, m[0]) + zlterm(y, m[1]) + zlterm(z, m[2]) + (m[3] & ~63);
    }
    zlproject(out[0], out[1], out[2]);
}

//
// zlclearscene: the view of this frame comes from the smoothed camera as it
// stood before this frame's step. Then the camera glides: a quarter of the
// way in position, an eighth in angle by the shorter turn. Differences of
// three units (position) or seven (angle) are never closed.
//
void zlclearscene()
{
    memset(matrix, 0, sizeof(matrix));
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = FRACUNIT;
    zlrotatex(tcamera[3]);
    zlrotatey(tcamera[4]);
    zlrotatez(tcamera[5]);
    zltranslate(-tcamera[0], -tcamera[1], -tcamera[2]);

    for (int i = 0; i < 3; i++)
        tcamera[i] += (camera[i] - tcamera[i]) / 4;
    for (int i = 3; i < 6; i++) {
        camera[i] &= 4095;
        tcamera[i] &= 4095;
        tcamera[i] += calcturn(tcamera[i], camera[i]) / 8;
    }
}

void zlline(int a, int b, uint8_t c)
{
    DrawLine2Inline((int16_t)vbufferx[a], (int16_t)vbuffery[a], (int16_t)vbufferx[b],
                    (int16_t)vbuffery[b], c);
}
