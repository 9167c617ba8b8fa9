// The 320 x 240 8-bit display.
#pragma once
#include <cstdint>

// The frame every program shows: the console's screen, one byte a pixel.
enum { I_FRAMEW = 320, I_FRAMEH = 240, I_FRAMESIZE = I_FRAMEW * I_FRAMEH };

bool I_SetVideoMode();                   // false when no surface could be had
void I_SetPalette(const uint8_t *rgb);   // 256 colours, red, green, blue each
void I_FinishUpdate(const uint8_t *buf); // copy the frame buffer and show it

// A w x h picture of palette indices as a palette-indexed PNG; false if it
// could not be written.
bool I_WritePNG(const char *path, const uint8_t *pixels, int w, int h, const uint8_t *rgb);

// The desktop window: a whole factor of the picture (0: the default, 3),
// limited to what fits the screen; full screen or not. Set before
// I_SetVideoMode; i_fullscreen follows Alt+Enter and F11 afterwards.
extern int i_scale;
extern bool i_fullscreen;
