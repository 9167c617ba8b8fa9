// Helpers shared by the tests: a fresh game state without a window, and the
// replay tool driven from a test.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/digest.h"
#include "core/hooks.h"
#include "core/input.h"
#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/options.h"
#include "raster/draw.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

// The games and tools the tests start inherit this: under the sanitizers,
// leaks inside the system libraries SDL loads (D-Bus, X11; listed in
// tests/check/lsan-system.supp) are not the game's and fail no test.
inline const bool lsanoptions = [] {
    setenv("LSAN_OPTIONS",
           "suppressions=" WIREKEEP_TEST_DIR
           "/../tests/check/lsan-system.supp:print_suppressions=0",
           0);
    return true;
}();

// The shade tables as the game first built them, one and three shade steps
// darker: the reference that ShadeStep, ShadeStep3 and every darkening are
// checked against.
inline const std::array<uint8_t, 256> NextColor0 = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; i++)
        t[i] = (uint8_t)(i < 240 ? i + 16 : i);
    return t;
}();
inline const std::array<uint8_t, 256> NextColor2 = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; i++)
        t[i] = NextColor0[NextColor0[NextColor0[i]]];
    return t;
}();

// Tables built, frame buffer black, controller idle, level freshly reset.
// The camera is left as it is; tests that need it set it themselves.
inline void FreshGame()
{
    InitMath();
    InitPalette();
    InitFont();
    memset(scrbuf, 0, sizeof(scrbuf));
    memset(button, 0, sizeof(button));
    memset(vbutton, 0, sizeof(vbutton));
    buttonpressed = 0;
    dpad = olddpad = -1;
    dpadi = 0;
    count = 0;
    rnd_seed = 0;
    // The line template's spares carry from game to game, as in a process
    // that has run: a fresh one starts them at zero.
    memset(&newvline, 0, sizeof(newvline));
    ResetMap();
}

// Runs build/wirekeep-replay with the given arguments; returns its exit status.
inline int RunReplay(const std::string &args)
{
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                      WIREKEEP_REPLAY + " " + args + " > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A scratch folder of this test process's own, removed with everything in it
// when the process ends, so that the tests leave nothing behind.
inline const std::string &ScratchDir()
{
    // Never destroyed: the exit handler below still needs it.
    static const std::string *dir = [] {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "wirekeep-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            abort();
        auto *d = new std::string(tmpl);
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return *dir;
}

// The games the tests start keep their settings and their kept game in this
// process's scratch folder unless a test names others, never in the player's
// own folders: a game the player (or a check under Xvfb) left behind would
// otherwise be continued, paused, under a test, and a test would write over
// the player's settings.
inline const bool ownfolders = [] {
    setenv("XDG_CONFIG_HOME", (ScratchDir() + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (ScratchDir() + "/state").c_str(), 1);
    return true;
}();

// A scratch file name unique to this test process.
inline std::string TempPath(const std::string &name)
{
    return ScratchDir() + "/" + name;
}

// The numbers of one key of the replay tool's state JSON: one for a scalar,
// all of them (flattened) for an array or a record pool. Empty if missing.
inline std::vector<long long> JsonValues(const std::string &json, const std::string &key)
{
    std::vector<long long> out;
    std::string k = "\"" + key + "\": ";
    size_t p = json.find(k);
    if (p == std::string::npos)
        return out;
    p += k.size();
    int depth = 0;
    while (p < json.size()) {
        char c = json[p];
        if (c == '[') {
            depth++;
            p++;
        } else if (c == ']') {
            depth--;
            p++;
            if (depth == 0)
                break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char *end = nullptr;
            out.push_back(strtoll(json.c_str() + p, &end, 10));
            p = end - json.c_str();
            if (depth == 0)
                break;
        } else {
            if (depth == 0 && (c == ',' || c == '\n' || c == '}'))
                break;
            p++;
        }
    }
    return out;
}

inline long long JsonNumber(const std::string &json, const std::string &key)
{
    std::vector<long long> v = JsonValues(json, key);
    return v.empty() ? -999999999 : v[0];
}

// The game's frame hash of a byte string, for golden digests of frames and states.
inline uint64_t Digest(const std::string &bytes)
{
    return FrameHash(bytes.data(), bytes.size());
}

// What the game reported through its event hook ("sound 0", "music 128"), in order.
inline std::vector<std::string> &Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

inline void RecordEvent(const char *what, int value)
{
    Heard().push_back(std::string(what) + " " + std::to_string(value));
}

// How many clicks (effect 0) were heard.
inline int HeardClicks()
{
    int n = 0;
    for (const std::string &e : Heard())
        n += e == "sound 0";
    return n;
}

// The tracks started or paused (128), in order.
inline std::vector<int> HeardMusic()
{
    std::vector<int> tracks;
    for (const std::string &e : Heard())
        if (e.rfind("music ", 0) == 0)
            tracks.push_back(std::stoi(e.substr(6)));
    return tracks;
}

// SDL on its dummy drivers, started once per test process.
inline void StartDummySDL()
{
    static bool up = false;
    if (up)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (I_Init() < 0) {
        fprintf(stderr, "SDL would not start on its dummy drivers: %s\n", I_GetError());
        abort();
    }
    up = true;
}

// A controller whose buttons the test holds down itself: set heldbuttons[n]
// for the console's joystick button n, and the next poll sees it.
inline uint8_t heldbuttons[18];

inline void HeldButtons(uint8_t buttons[18])
{
    memcpy(buttons, heldbuttons, sizeof(heldbuttons));
}

inline void UseHeldButtons()
{
    StartDummySDL();
    i_scriptinput = HeldButtons;
    joy = I_OpenJoystick();
    memset(heldbuttons, 0, sizeof(heldbuttons));
}
