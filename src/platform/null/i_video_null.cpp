// The null video driver, as in the classic ports: no window. Each frame is
// copied into memory, where the replay tool and the tests read it, unless
// they said they do not need it (I_KeepShownFrames); nothing else is done
// unless a display was asked for (I_UseSDLVideo, in native builds), which
// then gets the frames as well.

#include "platform/i_display.h"
#include "platform/i_headless.h"
#include "platform/i_video.h"

#include <cstring>

const I_Display *i_display = nullptr;

// Zero until the first frame: there is nothing unset to read.
static uint8_t shown[I_FRAMESIZE];
static bool keepframes = true;

bool I_VideoNeedsSDL()
{
    return i_display != nullptr;
}

bool I_SetVideoMode()
{
    return !i_display || i_display->open();
}

void I_SetPalette(const uint8_t *rgb)
{
    if (i_display)
        i_display->setpalette(rgb);
}

void I_FinishUpdate(const uint8_t *buf)
{
    if (keepframes)
        memcpy(shown, buf, sizeof(shown));
    if (i_display)
        i_display->show(buf);
}

const uint8_t *I_ShownFrame()
{
    return shown;
}

void I_KeepShownFrames(bool keep)
{
    keepframes = keep;
}
