// Mob models: the mobs near the cursor, drawn as small wireframes.
#pragma once
#include <cstdint>

void RenderMobs();
