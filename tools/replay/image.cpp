// PGM and PNG writers. The PNG goes through the platform's writer (libpng
// on the desktop): palette indices with the game's palette.

#include "image.h"

#include <cstdio>

#include "platform/i_video.h"

bool WritePGM(const std::string &path, const uint8_t *pixels)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fprintf(f, "P5\n320 240\n255\n");
    bool ok = fwrite(pixels, 1, 320 * 240, f) == 320 * 240;
    return fclose(f) == 0 && ok;
}

bool WritePNG(const std::string &path, const uint8_t *pixels, const uint8_t *palette)
{
    return I_WritePNG(path.c_str(), pixels, 320, 240, palette);
}
