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

uint8_t random128()
{
    return NextRandom() & 127;
}
