// Inside the platform layer: how the video driver and the system services
// agree on SDL's video.
#pragma once
#include <cstdint>

// A display the null video driver hands its frames on to, after keeping
// them in memory; none by default.
struct I_Display {
    bool (*open)();
    void (*setpalette)(const uint8_t *rgb);
    void (*show)(const uint8_t *buf);
};
extern const I_Display *i_display;

// Whether I_Init starts SDL's video: always for the desktop's driver, only
// with a display to hand frames on to for the null one.
bool I_VideoNeedsSDL();
