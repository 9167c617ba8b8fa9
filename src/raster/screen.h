// The frame buffer, the palette, the shade tables and the per-frame clear or fade.
#pragma once
#include <cstdint>

enum { SCREENWIDTH = 320, SCREENHEIGHT = 240, SCREENSIZE = SCREENWIDTH * SCREENHEIGHT };

extern uint8_t scrbuf[SCREENSIZE];  // palette indices, row-major, top row first
extern int32_t color[16];           // the sixteen base colours as 0xRRGGBB
extern uint8_t palette[768];        // red, green, blue of every index
extern uint8_t NextColor0[256];     // one shade step darker
extern uint8_t NextColor2[256];     // three shade steps darker
extern uint8_t screenblend;         // 1: fade the last frame instead of clearing it

void InitPalette();
void InitShades();
void PostRender();
void DarkRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
