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

// The volume, as the mixer has it (I_VolumeLevel), shown over the picture
// for a second after a volume button: on the copy the video driver shows,
// never in the game's frame, so that replays and screenshots are the game's.
void I_ShowVolume();
