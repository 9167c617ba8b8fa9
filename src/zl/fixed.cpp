// Fixed-point helpers, the sine tables and the random bytes.

#include "zl/fixed.h"

int32_t f_sin[4096];
int32_t f_cos[4096];
uint16_t rnd_seed = 0;

//
// InitMath: the quarter wave mirrored four times; the cosine is the sine a
// quarter turn on. Each quarter holds both its ends, so no entry reaches 65536.
//
void InitMath()
{
    for (int i = 0; i < 1024; i++) {
        f_sin[i] = it_sin[i];
        f_sin[1024 + i] = it_sin[1023 - i];
        f_sin[2048 + i] = -it_sin[i];
        f_sin[3072 + i] = -it_sin[1023 - i];
    }
    for (int a = 0; a < 4096; a++)
        f_cos[a] = f_sin[(a + 1024) % 4096];
}

int zabs(int v)
{
    return v < 0 ? -v : v;
}

int zsign(int v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int fastrange(int dx, int dy)
{
    dx = zabs(dx);
    dy = zabs(dy);
    return dx > dy ? dx : dy;
}

// Works on the low 16 bits as a signed value; 65536 is a multiple of 4096,
// so the result is a mod 4096 for every input.
int SuperAngle(int a)
{
    int v = (int16_t)(uint16_t)(uint32_t)a;
    while (v < 0)
        v += 4096;
    while (v > 4095)
        v -= 4096;
    return v;
}

// One correction only: half a turn either way stays as it is.
int calcturn(int from, int to)
{
    int d = to - from;
    if (d > 2048)
        d -= 4096;
    else if (d < -2048)
        d += 4096;
    return d;
}

static uint8_t NextRandom()
{
    uint8_t b = table_rnd[rnd_seed];
    rnd_seed = (rnd_seed + 1) & 1023;
    return b;
}

uint8_t random2()
{
    return NextRandom() & 1;
}
uint8_t random4()
{
    return NextRandom() & 3;
}
uint8_t random8()
{
    return NextRandom() & 7;
}
uint8_t random16()
{
    return NextRandom() & 15;
}
uint8_t random32()
{
    return NextRandom() & 31;
}
uint8_t random64()
{
    return NextRandom() & 63;
}
uint8_t random128()
{
    return NextRandom() & 127;
}
uint8_t random256()
{
    return NextRandom();
}
