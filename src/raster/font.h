// The game font: 128 glyph cells of 16 x 16 pixels as ASCII art, '#' ink and '.' background,
// row 0 at the top. The art itself is data, in tables/; InitFont turns it into the bitmap
// the text is drawn from.
#pragma once

extern const char font_art[128][16][17];
