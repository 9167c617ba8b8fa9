// The SDL display: an 8-bit 320 x 240 surface with a fixed palette. The
// desktop's video driver is this alone; the headless one hands its frames
// on to it when asked (I_UseSDLVideo).
#pragma once
#include <cstdint>

bool SDLDisplay_Open();
void SDLDisplay_SetPalette(const uint8_t *rgb);
void SDLDisplay_Show(const uint8_t *buf);
