// Pads SDL does not know, given a layout (i_padlayout.cpp). Nothing outside
// src/platform/ includes this.
#pragma once

// The standard controller mapping SDL 2 is given for a joystick it has none
// for: its first eight buttons as A, B, X, Y, L, R, SELECT and START, its
// first hat as the d-pad and its first two axes as the left stick (only the
// parts the joystick has). Written into out (at most size bytes, ending in
// 0); the name's commas, which end a field of a mapping, are left out.
void I_DefaultPadMapping(char *out, int size, const char *guid, const char *name, int buttons,
                         int hats, int axes);

// Gives every joystick SDL 2 lists without a controller mapping the default
// layout above, so that the compatibility layer, which shows only the pads SDL
// knows as game controllers, shows it too. Call before the joystick part
// starts (and again before it starts anew to list new pads). The first call
// holds SDL 2's controller part open for the rest of the run, so that the
// mappings stay. Nothing is done where there is no SDL 2 beneath.
void I_LayOutUnknownPads();
