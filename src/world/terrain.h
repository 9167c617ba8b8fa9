// The terrain around the cursor, drawn cell by cell.
#pragma once
#include <cstdint>

void RenderMap();
void RenderCell(int8_t x, int8_t y);
// Drops the corners kept by earlier frames, as a fresh start has none: for
// a game put back from a kept game.
void ForgetKeptCorners();
