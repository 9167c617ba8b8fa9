// wirekeep-replay: runs the game headless from a script of button presses and
// writes what it shows, what it plays and what it holds.
//
//   wirekeep-replay --frames N [--script FILE] [--state K:FILE]... [--frame K:FILE]...
//                   [--png K:FILE]... [--keep K:FILE]... [--continue FILE]
//                   [--events FILE] [--timedemo] [--sdl-video]
//   wirekeep-replay --share DEMO [--continue FILE] [--share-base URL]
//
// Frame numbers count from the game's first frame, also in a game continued
// from a kept game: the script's polls before the kept game's frame are
// skipped, so the same arguments give the same files whether a run was cut
// in two or not.
//
// Exit status 0 when every output was written, 2 on a bad argument or an
// output that could not be written or was never reached.
//
// --share prints the link to the page that plays DEMO (and the kept game it
// goes on from, DEMO.wks or the --continue FILE) and runs no frame.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/hooks.h"
#include "core/state.h"
#include "game/game.h"
#include "game/keptgame.h"
#include "image.h"
#include "output.h"
#include "platform/i_file.h"
#include "platform/i_headless.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "port/script.h"
#include "port/share.h"
#include "raster/screen.h"
#include "state.h"

namespace {

enum OutputKind { OUT_STATE, OUT_FRAME, OUT_PNG, OUT_KEPTGAME };

struct Output {
    OutputKind kind;
    const char *option;
    uint32_t frame;
    std::string path;
    bool written;
};

uint32_t maxframes;
bool havemaxframes;
Script script;
std::vector<Output> outputs;
std::string eventspath, events;
std::string scriptpath;
std::string continuepath;
std::string sharepath, sharebase = DEFAULTSHAREBASE;
bool havesharebase;
int32_t lastmode;
bool timedemo, sdlvideo;
std::vector<std::string> failures;

const char usage[] =
    "usage: wirekeep-replay --frames N [--script FILE] [--state K:FILE]... [--frame K:FILE]...\n"
    "                       [--png K:FILE]... [--keep K:FILE]... [--continue FILE]\n"
    "                       [--events FILE] [--timedemo] [--sdl-video]\n"
    "       wirekeep-replay --share DEMO [--continue FILE] [--share-base URL]\n";

[[noreturn]] void Usage(const std::string &problem)
{
    fprintf(stderr, "wirekeep-replay: %s\n%s", I_Printable(problem).c_str(), usage);
    exit(2);
}

void Complain(const std::string &problem)
{
    fprintf(stderr, "wirekeep-replay: %s\n", I_Printable(problem).c_str());
}

// Output paths are taken from where the tool was started, before it moves
// to the folder of the sound files.
std::string FromStart(const std::string &path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)))
        Usage("can't tell the working folder");
    return std::string(cwd) + "/" + path;
}

Output ParseOutput(OutputKind kind, const char *opt, const std::string &arg)
{
    size_t colon = arg.find(':');
    Output o = {kind, opt, 0, "", false};
    if (colon == std::string::npos || colon + 1 == arg.size() ||
        !ParseCount(arg.substr(0, colon), o.frame))
        Usage(std::string(opt) + " wants K:FILE with K a frame number, got '" + arg + "'");
    // Before the first frame nothing has been shown: the picture would be
    // black whatever the game does.
    if ((kind == OUT_FRAME || kind == OUT_PNG) && o.frame == 0)
        Usage(std::string(opt) + " 0: no picture has been shown before frame 1");
    o.path = FromStart(arg.substr(colon + 1));
    return o;
}

void Write(const std::string &path, const std::function<bool(const std::string &)> &write)
{
    std::string why = I_WriteOutput(path, write);
    if (!why.empty())
        failures.push_back(why);
}

void WriteOutputs(uint32_t done)
{
    for (Output &o : outputs) {
        if (o.frame != done || o.written)
            continue;
        o.written = true;
        switch (o.kind) {
        case OUT_STATE: {
            std::string json = StateJSON();
            Write(o.path, [&](const std::string &name) { return I_WriteBytes(name, json); });
            break;
        }
        case OUT_FRAME:
            Write(o.path, [](const std::string &name) { return WritePGM(name, I_ShownFrame()); });
            break;
        case OUT_PNG:
            Write(o.path,
                  [](const std::string &name) { return WritePNG(name, I_ShownFrame(), palette); });
            break;
        case OUT_KEPTGAME: {
            std::string snap = WriteKeptGame();
            Write(o.path, [&](const std::string &name) { return I_WriteBytes(name, snap); });
            break;
        }
        }
    }
    // A write that failed ends the run: the rest would be lost as well.
    if (!failures.empty())
        GameLoopEnabled = 0;
}

// The frames are copied out of the game only for the pictures written: the
// frame that ends when `done` frames have completed is kept when one of
// them is of that frame.
void KeepFrameFor(uint32_t done)
{
    bool need = false;
    for (const Output &o : outputs)
        need =
            need || ((o.kind == OUT_FRAME || o.kind == OUT_PNG) && o.frame == done && !o.written);
    I_KeepShownFrames(need);
}

void OnEvent(const char *what, int value)
{
    if (eventspath.empty())
        return;
    char line[96];
    snprintf(line, sizeof(line), "%u %s %d\n", count, what, value);
    events += line;
}

void OnFrameEnd()
{
    // A stop signal ends the run here, between frames: what was written is
    // whole, and nothing more is started.
    if (I_StopSignal()) {
        GameLoopEnabled = 0;
        return;
    }
    // The mode changed at the end of the frame just finished, count - 1.
    if (GameMode != lastmode) {
        if (!eventspath.empty()) {
            char line[64];
            snprintf(line, sizeof(line), "%u mode %d\n", count - 1, GameMode);
            events += line;
        }
        lastmode = GameMode;
    }
    WriteOutputs(count);
    if (count >= maxframes)
        GameLoopEnabled = 0;
    KeepFrameFor(count + 1);
}

void ScriptInput(uint8_t buttons[JB_COUNT])
{
    script.Next(buttons);
}

void ParseArguments(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--frames") {
            std::string v = value();
            if (!ParseCount(v, maxframes))
                Usage("--frames wants a number of digits up to 4294967295, got '" + v + "'");
            havemaxframes = true;
        } else if (a == "--script") {
            std::string error;
            scriptpath = value();
            if (!LoadScript(scriptpath, script, error))
                Usage(error);
        } else if (a == "--state") {
            outputs.push_back(ParseOutput(OUT_STATE, "--state", value()));
        } else if (a == "--frame") {
            outputs.push_back(ParseOutput(OUT_FRAME, "--frame", value()));
        } else if (a == "--png") {
            outputs.push_back(ParseOutput(OUT_PNG, "--png", value()));
        } else if (a == "--keep" || a == "--suspend") { // and their names of old
            outputs.push_back(ParseOutput(OUT_KEPTGAME, "--keep", value()));
        } else if (a == "--continue" || a == "--resume") {
            continuepath = FromStart(value());
            if (continuepath.empty())
                Usage("--continue needs a file name");
        } else if (a == "--events") {
            eventspath = FromStart(value());
            if (eventspath.empty())
                Usage("--events needs a file name");
        } else if (a == "--timedemo") {
            timedemo = true;
        } else if (a == "--sdl-video") {
            sdlvideo = true;
        } else if (a == "--share") {
            sharepath = FromStart(value());
            if (sharepath.empty())
                Usage("--share needs a demo's file name");
        } else if (a == "--share-base") {
            sharebase = value();
            havesharebase = true;
            if (sharebase.empty())
                Usage("--share-base needs the page's address");
        } else {
            Usage("unknown argument '" + a + "'");
        }
    }
    if (!sharepath.empty()) {
        if (havemaxframes || !outputs.empty() || !eventspath.empty() || !scriptpath.empty() ||
            timedemo || sdlvideo)
            Usage("--share takes only --continue and --share-base: it plays nothing");
        return;
    }
    if (havesharebase)
        Usage("--share-base goes with --share");
    if (!havemaxframes)
        Usage("--frames N is required");
}

//
// --share: the link alone on standard output, its size on standard error.
//
int Share()
{
    std::string link, why = ShareDemo(sharepath, continuepath, sharebase, link);
    if (!why.empty()) {
        Complain(why);
        return 2;
    }
    printf("%s\n", link.c_str());
    fflush(stdout);
    fprintf(stderr, "wirekeep-replay: a link of %zu bytes (%zu after the '#')\n", link.size(),
            link.size() - link.find('#') - 1);
    return ferror(stdout) ? 2 : 0;
}

//
// Every output's folder is tried before the first frame, so that a typing
// mistake costs no run.
//
void CheckOutputs()
{
    std::vector<std::string> paths;
    for (const Output &o : outputs)
        paths.push_back(o.path);
    if (!eventspath.empty())
        paths.push_back(eventspath);
    bool bad = false;
    for (const std::string &p : paths) {
        std::string why = I_CheckOutput(p);
        if (!why.empty()) {
            Complain(why);
            bad = true;
        }
    }
    if (bad)
        exit(2);
}

//
// Resume: the game of a kept game in place of a new one. Its options are in
// it; the script goes on at the kept game's frame. A script recorded in a
// continued game names the kept game it goes on from, and is played from that
// one only.
//
// What this process's start-up reported belongs to the kept game's game only
// when that game has played no frame: a kept game of frame 0 is the start-up
// with the script's options, which report the same in every process, so the
// run continued there reports them as the unbroken run did ("0 music 0"). A
// later kept game's game had its start-up long before, in another run.
//
void Resume()
{
    std::string bytes, why = I_ReadInput(continuepath, KEPTGAMEBYTES, bytes);
    uint32_t frame = 0;
    const bool startup = why.empty() && KeptGameFrame(bytes, frame) && frame == 0;
    if (startup && !script.fromkeptgame)
        ApplyOptions(script.options);
    if (why.empty() && !ContinueGame(bytes, why))
        why = continuepath + ": " + why;
    // A plain script is played on from any kept game: the split runs cut one.
    if (why.empty() && script.fromkeptgame)
        why = ScriptContinueProblem(script, scriptpath, "--continue " + continuepath,
                                    KeptGameChecksum(bytes));
    if (!why.empty()) {
        Complain(why);
        exit(2);
    }
    if (!startup)
        events.clear();
    bool early = false;
    for (const Output &o : outputs) {
        if (o.frame < count) {
            Complain(std::string(o.option) + " " + std::to_string(o.frame) + ":" + o.path +
                     " comes before the kept game's frame " + std::to_string(count));
            early = true;
        }
    }
    if (maxframes < count) {
        Complain("--frames " + std::to_string(maxframes) + " comes before the kept game's frame " +
                 std::to_string(count));
        early = true;
    }
    if (early)
        exit(2);
    script.Skip(count);
}

} // namespace

int main(int argc, char **argv)
{
    ParseArguments(argc, argv);
    if (!sharepath.empty())
        return Share();
    CheckOutputs();
    I_CatchStopSignals();

    // Headless: the null video driver keeps the frames in memory; SDL's
    // video, on its dummy driver, only when asked for. The mixer is the
    // real one on the dummy audio driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (sdlvideo && !I_UseSDLVideo())
        Usage("--sdl-video: this build has no SDL video");
    i_nodelay = true;
    i_scriptinput = ScriptInput;
    hooks.event = OnEvent;
    hooks.frameend = OnFrameEnd;

    I_FindDataDir(argv[0]);
    InitGameCore();
    InitGame();
    if (!continuepath.empty()) {
        Resume();
    } else if (script.fromkeptgame) {
        Complain("the script goes on from a kept game: give the kept game with --continue");
        exit(2);
    } else {
        ApplyOptions(script.options); // the script's "#!" options, before the first frame
    }
    lastmode = GameMode;
    WriteOutputs(count);
    KeepFrameFor(count + 1);

    std::clock_t cpu = std::clock();
    auto start = std::chrono::steady_clock::now();
    if (maxframes > count && failures.empty())
        StartGameLoop();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpusecs = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;

    if (int sig = I_StopSignal()) {
        // The event log would stop part way: it is left out, and so is
        // every output not reached.
        Complain(std::string("stopped by ") + I_SignalName(sig) + " after frame " +
                 std::to_string(count) + "; outputs of later frames and the event log not written");
        I_DieOfSignal(sig);
    }
    if (!eventspath.empty())
        Write(eventspath, [](const std::string &name) { return I_WriteBytes(name, events); });
    for (const std::string &f : failures)
        Complain(f);
    bool missing = false;
    for (const Output &o : outputs) {
        if (!o.written) {
            Complain(std::string(o.option) + " " + std::to_string(o.frame) + ":" + o.path +
                     " was not written: the run ended at frame " + std::to_string(count));
            missing = true;
        }
    }
    if (timedemo) {
        printf("%u frames in %.3f s of CPU (%.3f s elapsed): %.1f fps\n", count, cpusecs, secs,
               cpusecs > 0 ? count / cpusecs : 0.0);
        fflush(stdout);
    }
    return failures.empty() && !missing ? 0 : 2;
}
