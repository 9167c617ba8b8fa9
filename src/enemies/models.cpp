// Mob models and the object pass. (Being written.)

#include "enemies/models.h"

void RenderObjects()
{
}

void RenderMobs()
{
}

void MobModel(uint8_t index)
{
}
