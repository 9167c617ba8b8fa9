// The terrain around the cursor, drawn cell by cell.
#pragma once
#include <cstdint>

void RenderMap();
void RenderCell(int8_t x, int8_t y);
