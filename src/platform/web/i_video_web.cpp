// The display in a web page: the 320 x 240 frame is painted into the page's
// canvas through the palette. The page scales the canvas up with crisp pixels.

#include "platform/i_video.h"

#include <emscripten.h>

// Module.wirekeepFrames counts the frames shown; the page's tests read it
// together with the canvas to know which frame they see.
EM_JS(int, WebVideoOpen, (int w, int h), {
    var canvas = Module['canvas'];
    if (!canvas)
        return 0;
    canvas.width = w;
    canvas.height = h;
    var ctx = canvas.getContext('2d', {alpha : false});
    if (!ctx)
        return 0;
    Module.wkContext = ctx;
    Module.wkImage = ctx.createImageData(w, h);
    Module.wkPixels = new Uint32Array(Module.wkImage.data.buffer);
    Module.wkPalette = new Uint32Array(256);
    Module['wirekeepFrames'] = 0;
    return 1;
});

// ImageData holds red, green, blue, alpha bytes: as a little-endian word,
// alpha is the top byte and red the bottom one.
EM_JS(void, WebSetPalette, (const uint8_t *rgb), {
    for (var i = 0; i < 256; i++) {
        var r = HEAPU8[rgb + 3 * i], g = HEAPU8[rgb + 3 * i + 1], b = HEAPU8[rgb + 3 * i + 2];
        Module.wkPalette[i] = (0xff000000 | (b << 16) | (g << 8) | r) >>> 0;
    }
});

EM_JS(void, WebPresent, (const uint8_t *buf), {
    var px = Module.wkPixels, pal = Module.wkPalette;
    for (var i = 0; i < 76800; i++)
        px[i] = pal[HEAPU8[buf + i]];
    Module.wkContext.putImageData(Module.wkImage, 0, 0);
    Module['wirekeepFrames']++;
});

static bool open;

bool I_SetVideoMode()
{
    open = WebVideoOpen(I_FRAMEW, I_FRAMEH) != 0;
    return open;
}

void I_SetPalette(const uint8_t *rgb)
{
    if (open)
        WebSetPalette(rgb);
}

void I_FinishUpdate(const uint8_t *buf)
{
    if (open)
        WebPresent(buf);
}
