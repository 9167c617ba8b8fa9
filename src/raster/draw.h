// Thick lines, rectangle outlines and bitmap text.
#pragma once
#include <cstdint>

extern char s_textstring[128];
extern int8_t l_textstring;
extern uint8_t sfont[32768]; // 256 x 128 pixels, 16 x 8 glyph cells of 16 x 16

void InitFont();
void DrawLine2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c);
void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c);
void s_drawtext(int16_t x, int16_t y, uint8_t c);

// Formats into the text buffer and stores the length, as every caller of s_drawtext does.
void TextPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
