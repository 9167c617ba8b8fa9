// Hooks for the replay tool and the tests: what the game reports as it runs.
// The game itself sets only frameend, to keep a game in progress (main.cpp).
#pragma once

struct GameHooks {
    // An effect played ("sound", n), a track started ("music", t) or paused ("music", 128).
    void (*event)(const char *what, int value);
    // Called at the very end of every pass of the frame loop, after count has advanced.
    void (*frameend)();
};

extern GameHooks hooks;

inline void GameEvent(const char *what, int value)
{
    if (hooks.event)
        hooks.event(what, value);
}
