#pragma once
// The game font: 128 glyph cells of 16 x 16 pixels as ASCII art, '#' ink and '.' background,
// row 0 at the top. raster/ turns it into the bitmap it draws from.
extern const char font_art[128][16][17];
