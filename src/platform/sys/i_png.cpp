// PNG files of the picture through libpng: 8-bit palette indices with the
// game's palette, so a file holds exactly the picture's pixels.

#include "platform/i_video.h"

#include <cstdio>
#include <png.h>

// The caller reports a failed write in its own words; libpng's own message
// would only come first and say less.
[[noreturn]] static void SilentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

bool I_WritePNG(const char *path, const uint8_t *pixels, int w, int h, const uint8_t *rgb)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        fclose(f);
        return false;
    }
    // libpng reports a failure by jumping back here. Nothing below owns
    // memory that the jump would leak.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, pixels + (size_t)y * w);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}
