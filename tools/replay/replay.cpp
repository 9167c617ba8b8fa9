// wirekeep-replay: runs the game headless from a script of button presses and
// writes what it shows, what it plays and what it holds.
//
//   wirekeep-replay --frames N [--script FILE] [--state K:FILE]... [--frame K:FILE]...
//                   [--png K:FILE]... [--events FILE] [--timedemo]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "game/game.h"
#include "core/hooks.h"
#include "image.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "raster/screen.h"
#include "script.h"
#include "state.h"

namespace {

struct Output {
    unsigned long frame;
    std::string path;
};

unsigned long maxframes;
bool havemaxframes;
Script script;
std::vector<Output> states, frames, pngs;
FILE *events;
int32_t lastmode;
bool timedemo;

[[noreturn]] void Usage(const std::string &problem)
{
    fprintf(stderr, "wirekeep-replay: %s\n", problem.c_str());
    fprintf(stderr,
            "usage: wirekeep-replay --frames N [--script FILE] [--state K:FILE]... [--frame K:FILE]...\n"
            "                       [--png K:FILE]... [--events FILE] [--timedemo]\n");
    exit(2);
}

bool ParseCount(const char *s, unsigned long &out)
{
    if (!*s)
        return false;
    char *end = nullptr;
    errno = 0;
    unsigned long v = strtoul(s, &end, 10);
    if (*end || errno || s[0] == '-')
        return false;
    out = v;
    return true;
}

Output ParseOutput(const char *opt, const char *arg)
{
    const char *colon = strchr(arg, ':');
    std::string k(arg, colon ? colon - arg : strlen(arg));
    Output o;
    if (!colon || !colon[1] || !ParseCount(k.c_str(), o.frame))
        Usage(std::string(opt) + " wants K:FILE, got '" + arg + "'");
    o.path = colon + 1;
    // Output paths are taken from where the tool was started, before it
    // moves to the folder of the sound files.
    if (o.path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
            o.path = std::string(cwd) + "/" + o.path;
    }
    return o;
}

void Fail(const std::string &what)
{
    fprintf(stderr, "wirekeep-replay: %s\n", what.c_str());
    exit(2);
}

void WriteOutputs(unsigned long done)
{
    for (const Output &o : states) {
        if (o.frame != done)
            continue;
        std::ofstream f(o.path, std::ios::binary);
        f << StateJSON();
        if (!f)
            Fail("can't write " + o.path);
    }
    for (const Output &o : frames)
        if (o.frame == done && !WritePGM(o.path, scrbuf))
            Fail("can't write " + o.path);
    for (const Output &o : pngs)
        if (o.frame == done && !WritePNG(o.path, scrbuf, palette))
            Fail("can't write " + o.path);
}

void OnEvent(const char *what, int value)
{
    if (events)
        fprintf(events, "%u %s %d\n", count, what, value);
}

void OnFrameEnd()
{
    // The mode changed at the end of the frame just finished, count - 1.
    if (GameMode != lastmode) {
        if (events)
            fprintf(events, "%u mode %d\n", count - 1, GameMode);
        lastmode = GameMode;
    }
    WriteOutputs(count);
    if (count >= maxframes)
        GameLoopEnabled = 0;
}

void ScriptInput(uint8_t buttons[18])
{
    script.Next(buttons);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--frames") {
            const char *v = value();
            if (!ParseCount(v, maxframes))
                Usage(std::string("--frames wants a number, got '") + v + "'");
            havemaxframes = true;
        } else if (a == "--script") {
            const char *path = value();
            std::ifstream f(path, std::ios::binary);
            if (!f)
                Usage(std::string("can't read script ") + path);
            std::stringstream ss;
            ss << f.rdbuf();
            std::string error;
            if (!ParseScript(ss.str(), script, error))
                Usage(std::string("script ") + path + " " + error);
        } else if (a == "--state") {
            const char *v = value();
            states.push_back(ParseOutput("--state", v));
        } else if (a == "--frame") {
            const char *v = value();
            frames.push_back(ParseOutput("--frame", v));
        } else if (a == "--png") {
            const char *v = value();
            pngs.push_back(ParseOutput("--png", v));
        } else if (a == "--events") {
            const char *path = value();
            events = fopen(path, "w");
            if (!events)
                Usage(std::string("can't write events to ") + path);
        } else if (a == "--timedemo") {
            timedemo = true;
        } else {
            Usage("unknown argument '" + a + "'");
        }
    }
    if (!havemaxframes)
        Usage("--frames N is required");

    // Headless: the real libraries on their dummy drivers, unless told otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    i_nodelay = true;
    i_scriptinput = ScriptInput;
    hooks.event = OnEvent;
    hooks.frameend = OnFrameEnd;

    I_FindDataDir(argv[0]);
    InitGameCore();
    InitGame();
    ApplyOptions(script.options);  // the script's "#!" options, before the first frame
    lastmode = GameMode;
    WriteOutputs(0);

    auto start = std::chrono::steady_clock::now();
    if (maxframes > 0)
        StartGameLoop();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ShutDownCore();

    if (events)
        fclose(events);
    if (timedemo) {
        printf("%u frames in %.3f s: %.1f fps\n", count, secs, secs > 0 ? count / secs : 0.0);
        fflush(stdout);
    }
    return 0;
}
