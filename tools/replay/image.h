// Writing the frame buffer as a PGM of palette indices or a palette-indexed PNG.
#pragma once
#include <cstdint>
#include <string>

bool WritePGM(const std::string &path, const uint8_t *pixels);
bool WritePNG(const std::string &path, const uint8_t *pixels, const uint8_t *palette);
