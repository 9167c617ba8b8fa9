// What the desktop platform's own files say to each other: the window, the
// pause and the events. Nothing outside src/platform/ includes this.
#pragma once
#include <cstdint>

// The window.
void I_ToggleFullscreen();
void I_ResizeWindow(int w, int h);
void I_Present(bool paused); // shows the last frame again, dimmed under "PAUSED" when paused
bool I_SaveScreenshot();     // the last frame as a PNG; prints the path
// While no frames are drawn, takes the volume (I_ShowVolume) off the
// picture again when its time is up.
void I_RefreshVolume();

// What SDL 1.2 cannot tell of the window, asked of the SDL 2 beneath it
// (i_sdl2.cpp); false, or nothing done, where there is none.
struct I_Area {
    int x, y, w, h;
};
struct I_Frame {
    int top, left, bottom, right;
};
bool I_UsableArea(I_Area &a);   // the screen less the desktop's panels
bool I_WindowFrame(I_Frame &f); // the window manager's frame, once the window is shown
void I_SetWindowMinimum(int w, int h);
void I_PlaceWindow(int x, int y); // the picture's top-left corner on the screen

// The window's own pixels, where SDL's software renderer shows it (as the
// desktop chooses without a graphics card, i_desktop.cpp): the memory the
// renderer itself draws into and hands to the X server. Only 32-bit
// 0x00RRGGBB pixels are offered; false otherwise, and then SDL 1.2's
// surface and SDL_Flip show the picture.
struct I_Pixels {
    uint8_t *pixels;
    int w, h, pitch;
};
bool I_SoftwareWindow(); // the desktop named SDL's software renderer
bool I_WindowPixels(I_Pixels &p);
void I_ShowWindowPixels();

// The pause: the Pause key (or P), and losing focus or being minimised.
enum { PAUSE_KEY = 1, PAUSE_FOCUS = 2, PAUSE_HIDDEN = 4 };
extern int i_pausereasons; // PAUSE_ bits; no passes run while any is set
void I_SetPause(int reason, bool on);
void I_PumpEvents(); // handles the window's events without polling the controller
void I_PausedPoll();
void I_RequestQuit(); // the game ends after this frame, as when the window is closed
void I_CheckPads();   // a pad that came or went is taken up (i_input.cpp)
void I_PausedPoll_(); // the events and the controller while paused: going on, the volume, the way out
void I_PauseSound(bool pause); // the mixer's music and effects stop and go on

// The time on the monotonic clock, in ms.
double I_NowMs();

// The folder the game was started from, before it moved to its sound files.
const char *I_StartDir();
