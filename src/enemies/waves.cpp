// Waves and spawning. (Being written.)

#include "enemies/waves.h"

mob_t mob[128];
uint16_t wavemobleft;
uint16_t mobdelay;
int32_t spawnx, spawny;
int32_t aimap[32 * 32];
int32_t dirmap[32 * 32];

void ProcAi()
{
}

void NewWave()
{
}

void TrySpawn()
{
}

void SpawnMob()
{
}

void BuildPathField()
{
}
