// What the replay tool and the tests ask of the platform: where the frames
// went, and whether to show them through SDL as well.
#pragma once
#include <cstdint>

// The last frame handed to the display while frames were kept, 320 x 240
// palette indices; all zeros before the first.
const uint8_t *I_ShownFrame();

// Whether the frames handed to the display from now on are kept for
// I_ShownFrame (they are until this says otherwise). The replay tool keeps
// only the frames it writes: a copy of every frame would cost it more than
// a fifth of a play frame.
void I_KeepShownFrames(bool keep);

// Call before I_Init: the frames also go to SDL's display (its dummy driver
// in the tools), at one screen pixel per game pixel, so that the tests can
// cover the desktop's path. False where the build has no SDL.
bool I_UseSDLVideo();
