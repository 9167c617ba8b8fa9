// wirekeep-icon: draws the desktop icon with the game's own raster code, a
// wireframe turret on its mount in the game's colours, and writes it as a
// palette-indexed PNG. Nothing of it is kept in the repository; the build
// draws it.
//
//   wirekeep-icon FILE.png [SIZE]      (SIZE: a multiple of 64, default 128)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/i_video.h"
#include "raster/draw.h"
#include "raster/screen.h"

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: wirekeep-icon FILE.png [SIZE]\n");
        return 2;
    }
    int size = argc == 3 ? atoi(argv[2]) : 128;
    if (size < 64 || size % 64 != 0) {
        fprintf(stderr, "wirekeep-icon: SIZE must be a multiple of 64\n");
        return 2;
    }
    InitPalette();
    InitFont();
    memset(scrbuf, 0, sizeof(scrbuf));

    // In the 64 x 64 corner of the frame: a frame, the mount's box, the
    // turret's barrel and a flyer in its sights, with the game's thick lines.
    DrawRect(0, 0, 63, 63, 9);
    DrawLine2(12, 50, 52, 50, 10);
    DrawLine2(12, 50, 20, 38, 10);
    DrawLine2(52, 50, 44, 38, 10);
    DrawLine2(20, 38, 44, 38, 10);
    DrawLine2(32, 38, 32, 28, 14);
    DrawLine2(32, 28, 46, 16, 14);
    DrawLine2(50, 8, 56, 12, 12);
    DrawLine2(56, 12, 50, 16, 12);
    DrawLine2(50, 16, 50, 8, 12);
    DrawLine2(8, 20, 20, 8, 3);

    int f = size / 64;
    std::vector<uint8_t> pic((size_t)size * size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            pic[(size_t)y * size + x] = scrbuf[(y / f) * SCREENWIDTH + x / f];
    if (!I_WritePNG(argv[1], pic.data(), size, size, palette)) {
        fprintf(stderr, "wirekeep-icon: can't write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
