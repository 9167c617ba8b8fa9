// Frame pacing by deadline, shared by the desktop and the web page.
//
// A frame lasts the pause the game asked for (gamespeed x 10 ms) plus 13.3 ms,
// the console's own work on a frame, so that a pause of 20 ms gives 30 frames
// a second as on the console and the HUD's countdown shows real seconds. The
// next frame is due one period after the last one was due, not after the last
// one ended, so the rate does not drift with the time a frame takes. After a
// stall (a hidden window, a slow machine) the deadline starts again from now
// instead of racing to catch up.
#pragma once

struct FramePacer {
    static constexpr double consolework = 40.0 / 3.0; // ms
    static constexpr double stall = 250.0;            // ms late that counts as a stall

    double due = 0; // ms, on the caller's clock

    void Start(double now) { due = now; }

    // The next pass's deadline, after a pass that asked for pausems; a game
    // watched at speed times its pace has its frames that much closer.
    void Advance(double pausems, int speed = 1) { due += (pausems + consolework) / speed; }

    // Starts again from now when the deadline lies too far behind.
    void Resync(double now)
    {
        if (now - due > stall)
            due = now;
    }
};
