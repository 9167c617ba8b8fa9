// Wirekeep: a wireframe tower-defence game.
//
// On the desktop the command line and the settings file are read first; the
// saved options are applied once the game has set its own start values, so
// that with no settings file it starts exactly as it always has. A game can
// be recorded as a replay script, or a script played back in the window.
//
// A game in progress is kept between runs (keep.cpp) and offered on the
// title at the next start.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/digest.h"
#include "core/hooks.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "game/game.h"
#include "game/keep.h"
#include "game/keptgame.h"
#include "platform/i_file.h"
#include "platform/i_input.h"
#include "platform/i_keep.h"
#include "platform/i_system.h"
#include "platform/i_watch.h"
#include "player/cursor.h"
#include "port/demo.h"
#include "port/script.h"
#include "port/settings.h"
#include "port/share.h"
#include "raster/screen.h"
#include "title/title.h"
#include "world/level.h"
#include "zl/fixed.h"

static Script playback;
static std::string linkkept;              // the kept game a --playback link holds
static I_GameOptions startoptions;        // as the game began, to save only what changed
static int exitstatus;                    // non-zero once a file the game leaves was not written
static std::vector<std::string> failures; // why, for the screen (ShowFailure)

static uint64_t playbackpolls, playedpolls;

// The game played back ends with the frame whose poll was the script's last,
// as the recorded game ended with it.
static void PlaybackInput(uint8_t buttons[JB_COUNT])
{
    playback.Next(buttons);
    if (++playedpolls >= playbackpolls)
        GameLoopEnabled = 0;
}

static void RecordInput(const uint8_t buttons[JB_COUNT])
{
    I_DemoPoll(buttons);
}

// The game watched: its frame and wave for the watcher's bar.
static void PlaybackFrameEnd()
{
    I_WatchProgress(count, wave);
}

//
// The page records every game for its Share. A recording plays from a new
// start only while no title has offered CONTINUE (a replay's title never
// does, and its menu differs); after one has, the recording starts again,
// from a kept game, as the next game goes on or begins.
//
static bool recordingeverygame;
static bool fromnewstart = true; // the recording still plays from a new start
static int32_t lastmode;

static void RecordEveryGame()
{
    if (!recordingeverygame)
        return;
    if (GameMode == MODE_TITLE && mmkept)
        fromnewstart = false;
    if (GameMode == MODE_PLAY && lastmode != MODE_PLAY && !fromnewstart) {
        const std::string kept = WriteKeptGame();
        I_DemoContinued(kept, KeptGameChecksum(kept), count);
        fromnewstart = true;
    }
    lastmode = GameMode;
}

static std::string ShareSoFar(const std::string &base, std::string &link)
{
    if (!fromnewstart)
        return "start or continue a game first: the title's presses alone are not shared";
    std::string kept, text = I_DemoSoFar(kept);
    return ShareText(text, kept, base, link);
}

// Files named on the command line are opened before anything starts, so that
// a wrong name stops the game at once.
static void OpenDemoFiles()
{
    if (i_playbackpath && IsLink(i_playbackpath)) {
        std::string why = ReadLink(i_playbackpath, playback, linkkept);
        if (!why.empty()) {
            fprintf(stderr, "wirekeep: --playback: %s\n", why.c_str());
            exit(2);
        }
    } else if (i_playbackpath) {
        std::string error;
        if (!LoadScript(i_playbackpath, playback, error)) {
            fprintf(stderr, "wirekeep: %s\n", error.c_str());
            exit(2);
        }
    }
    if (i_recordpath) {
        std::string why = I_StartDemo(i_recordpath);
        if (!why.empty()) {
            fprintf(stderr, "wirekeep: --record: %s\n", I_Printable(why).c_str());
            exit(2);
        }
    }
}

[[noreturn]] static void Refuse(const std::string &why)
{
    fprintf(stderr, "wirekeep: %s\n", I_Printable(why).c_str());
    exit(2);
}

// A demo played back from a kept game: the kept game it names, given with
// --continue or held in the link, and the script's polls before the
// kept game's frame passed over. A demo played back neither reads nor writes
// the kept game: its game is the script's.
static void ContinuePlayback()
{
    if (!linkkept.empty() && !i_continuearg.empty())
        Refuse("--continue: the link holds the game it goes on from");
    if (i_continuearg.empty() && linkkept.empty()) {
        if (playback.fromkeptgame)
            Refuse(std::string("script ") + i_playbackpath +
                   " goes on from a kept game: give the kept game with --continue");
        return;
    }
    const std::string from = linkkept.empty() ? i_continuearg : "the game in the link";
    std::string bytes = linkkept, why;
    if (linkkept.empty())
        why = I_ReadInput(i_continuearg, KEPTGAMEBYTES, bytes);
    if (why.empty() && !ContinueGame(bytes, why))
        why = from + ": " + why;
    if (why.empty())
        why = ScriptContinueProblem(playback, i_playbackpath, from, KeptGameChecksum(bytes));
    if (!why.empty())
        Refuse((linkkept.empty() ? "--continue: " : "--playback: ") + why);
    playback.Skip(count);
    playedpolls = count;
    if (playedpolls >= playbackpolls)
        GameLoopEnabled = 0;
}

//
// FrameEnd: after every frame, the kept game's moment, and options that
// changed handed to the platform (the page saves them at once).
//
static I_GameOptions lastoptions;

static void FrameEnd()
{
    KeepFrameEnd();
    RecordEveryGame();
    const I_GameOptions now = CurrentOptions();
    for (const I_OptionField &f : i_optionfields) {
        if (now.*f.field != lastoptions.*f.field) {
            lastoptions = now;
            I_OptionsChanged(startoptions, now);
            break;
        }
    }
}

// A volume button pressed while the game is paused: the step a frame's poll
// would make.
static void PausedVolume(int step)
{
    int v = volume + step * volumepower;
    SetVolume(v > 126 ? 127 : v > 0 ? (uint8_t)v : 0);
}

static void StartDemo()
{
    i_sharetext = ShareText;
    if (i_playbackpath) {
        // The script's own options, not the saved ones: the same game.
        ApplyOptions(playback.options);
        for (const ScriptStep &step : playback.steps)
            playbackpolls += (uint64_t)step.polls;
        i_scriptinput = PlaybackInput;
        i_playback = true;
        hooks.frameend = PlaybackFrameEnd;
        ContinuePlayback();
        I_WatchProgress(count, wave);
        return;
    }
    ApplyOptions(i_settings.game);
    startoptions = CurrentOptions();
    i_pausedvolume = PausedVolume;
    // A demo starts as the replay tool starts it: a kept game is not offered.
    std::string refused = KeepStart(!i_newgame && !i_recordpath);
    if (!refused.empty())
        Refuse(refused);
    lastoptions = CurrentOptions();
    hooks.frameend = FrameEnd;
    if (!i_recordpath && I_RecordsEveryGame()) {
        I_RecordInMemory();
        recordingeverygame = true;
        lastmode = GameMode;
        if (GameMode == MODE_TITLE && mmkept)
            fromnewstart = false;
        else
            I_DemoOptions(startoptions);
        i_recordinput = RecordInput;
        i_sharelink = ShareSoFar;
    }
    if (!i_recordpath)
        return;
    const std::string &continuedfrom = KeptContinuedFrom();
    if (continuedfrom.empty()) {
        I_DemoOptions(startoptions);
    } else {
        std::string why = I_DemoContinued(continuedfrom, KeptGameChecksum(continuedfrom), count);
        if (!why.empty()) {
            fprintf(stderr, "wirekeep: --record: %s; the demo will not play back without it\n",
                    I_Printable(why).c_str());
            exitstatus = 1;
        }
    }
    i_recordinput = RecordInput;
}

static void EndDemo()
{
    if (!i_recordpath)
        return;
    std::string why = I_EndDemo();
    if (!why.empty()) {
        fprintf(stderr, "wirekeep: the demo was not kept: %s\n", I_Printable(why).c_str());
        failures.push_back("the demo was not kept: " + I_Printable(why));
        exitstatus = 1;
    }
}

//
// EndGame: what a game leaves behind, the demo and the saved settings, once.
// It runs when the frame loop returns, and at exit, before the exit hook
// closes audio and SDL, so that a web page, whose frame loop never returns
// here, leaves them too.
//
static void EndGame()
{
    static bool ended;
    if (ended)
        return;
    ended = true;
    if (!i_playbackpath) {
        std::string why = KeepAtExit();
        if (!why.empty()) {
            failures.push_back("the game was not kept: " + I_Printable(why));
            exitstatus = 1;
        }
    }
    EndDemo();
    std::string failure;
    if (!i_playbackpath && !I_WriteSettings(startoptions, CurrentOptions(), &failure)) {
        failures.push_back(failure);
        exitstatus = 1;
    }
    if (getenv("WIREKEEP_DEBUG"))
        fprintf(stderr,
                "wirekeep: ended after %u frames: mode %d wave %d lives %d funds %d rnd_seed %d "
                "gamespeed %d volume %d cursormode %d frame %016llx\n",
                count, GameMode, (int)wave, (int)lives, (int)funds, (int)rnd_seed, (int)gamespeed,
                (int)volume, (int)cursormode,
                (unsigned long long)FrameHash(scrbuf, sizeof(scrbuf)));
}

int main(int argc, char **argv)
{
    // From the start, so that a stop signal at any time still leaves the
    // settings and the demo written.
    I_CatchStopSignals();
    I_ReadSettings(argc, argv);
    OpenDemoFiles();
    I_FindDataDir(argv[0]);
    InitGameCore();
    InitGame();
    StartDemo();
    atexit(EndGame);
    StartGameLoop();
    EndGame();
    // A player who started the game from a handheld's menu sees nothing of
    // what it printed: what went wrong stays on the screen for a while. Not
    // when the system asked the game to stop.
    if (!failures.empty() && I_StopSignal() == 0)
        ShowFailure(failures, 4000);
    return exitstatus;
}
