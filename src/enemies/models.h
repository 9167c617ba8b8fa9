// Mob models and the object pass of the play frame.
#pragma once
#include <cstdint>

void RenderObjects();
void RenderMobs();
void MobModel(uint8_t index);
