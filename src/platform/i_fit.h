// The desktop window's size and the picture's whole factor in it, apart from
// SDL so that the tests can try any size.
#pragma once
#include "platform/i_video.h"

// The largest side of a window the renderer is trusted with. A window
// manager may offer any size up to 32767 x 32767; SDL's software surface and
// the renderers behind it fail (or crash) long before, and no screen shows
// more than this.
constexpr int I_MAXWINDOWSIDE = 8192;

struct I_Size {
    int w, h;
};

// A window size asked for (by the window manager or the player) held to what
// the screen shows (when its size is known, else I_MAXWINDOWSIDE) and the
// renderer takes, and at least one pixel.
inline I_Size I_FitWindow(int w, int h, int screenw, int screenh)
{
    int maxw = screenw > 0 && screenw < I_MAXWINDOWSIDE ? screenw : I_MAXWINDOWSIDE;
    int maxh = screenh > 0 && screenh < I_MAXWINDOWSIDE ? screenh : I_MAXWINDOWSIDE;
    return {w < 1 ? 1 : w > maxw ? maxw : w, h < 1 ? 1 : h > maxh ? maxh : h};
}

// The largest whole factor at which the 320 x 240 picture fits w x h; at
// least 1 (a smaller window shows the middle of the picture).
inline int I_PictureFactor(int w, int h)
{
    int f = w / I_FRAMEW < h / I_FRAMEH ? w / I_FRAMEW : h / I_FRAMEH;
    return f < 1 ? 1 : f;
}

// The largest window scale the screen takes (8 when its size is unknown).
inline int I_ScaleLimit(int screenw, int screenh)
{
    if (screenw <= 0 || screenh <= 0)
        return 8;
    I_Size fit = I_FitWindow(screenw, screenh, screenw, screenh);
    return I_PictureFactor(fit.w, fit.h);
}
