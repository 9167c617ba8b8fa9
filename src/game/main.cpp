// Wirekeep: a wireframe tower-defence game.
//
// On the desktop the command line and the settings file are read first; the
// saved options are applied once the game has set its own start values, so
// that with no settings file it starts exactly as it always has. A game can
// be recorded as a replay script, or a script played back in the window.
//
// A game in progress (from NEW GAME until it goes back to the title, lost
// or left) is kept: written at the start of every wave and when the program
// ends, and resumed, paused, at the next start.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/digest.h"
#include "core/hooks.h"
#include "core/sound.h"
#include "core/state.h"
#include "game/game.h"
#include "game/snapshot.h"
#include "platform/i_demo.h"
#include "platform/i_file.h"
#include "platform/i_input.h"
#include "platform/i_resume.h"
#include "platform/i_script.h"
#include "platform/i_settings.h"
#include "platform/i_system.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"

static Script playback;
static I_GameOptions startoptions;        // as the game began, to save only what changed
static int exitstatus;                    // non-zero once a file the game leaves was not written
static std::vector<std::string> failures; // why, for the screen (ShowFailure)

static uint64_t playbackpolls, playedpolls;

// The game played back ends with the frame whose poll was the script's last,
// as the recorded game ended with it.
static void PlaybackInput(uint8_t buttons[18])
{
    playback.Next(buttons);
    if (++playedpolls >= playbackpolls)
        GameLoopEnabled = 0;
}

static void RecordInput(const uint8_t buttons[18])
{
    I_DemoPoll(buttons);
}

// Files named on the command line are opened before anything starts, so that
// a wrong name stops the game at once.
static void OpenDemoFiles()
{
    if (i_playbackpath) {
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

//
// The kept game. A demo played back neither reads nor writes it: its game
// is the script's.
//
static std::string keptpath;
static std::string resumedfrom; // the snapshot this run went on from, if any
static int32_t keptmode;
static uint8_t keptwave;
static std::string quitgame; // the game as it stood when Quit to OS was chosen

//
// ResumeKeptGame: the kept game in place of the title, paused. A file named
// with --resume that cannot be taken stops the game; the usual one is set
// aside as .bad with one line saying why, and the title comes as usual.
//
static void ResumeKeptGame()
{
    std::string bytes;
    bool missing = false;
    std::string why = I_ReadKeptGame(keptpath, SNAPSHOTBYTES, bytes, missing);
    if (missing && i_resumearg.empty())
        return;
    if (why.empty() && !ResumeGame(bytes, why))
        why = keptpath + ": " + why;
    if (why.empty()) {
        resumedfrom = bytes;
        I_PauseGame();
        return;
    }
    if (!i_resumearg.empty())
        Refuse("--resume: " + why);
    fprintf(stderr, "wirekeep: %s; starting a new game\n", I_Printable(why).c_str());
    std::string aside = I_SetAside(keptpath);
    if (!aside.empty())
        fprintf(stderr, "wirekeep: %s\n", aside.c_str());
}

// A demo played back from a kept game: the snapshot it names, given with
// --resume, and the script's polls before the snapshot's frame passed over.
static void ResumePlayback()
{
    if (i_resumearg.empty()) {
        if (playback.fromsnapshot)
            Refuse(std::string("script ") + i_playbackpath +
                   " goes on from a kept game: give its snapshot with --resume");
        return;
    }
    std::string bytes, why = I_ReadInput(i_resumearg, SNAPSHOTBYTES, bytes);
    if (why.empty() && !ResumeGame(bytes, why))
        why = i_resumearg + ": " + why;
    if (why.empty() && SnapshotCRC(bytes, bytes.size() - 4) != playback.snapshotcrc)
        why = i_resumearg + " is not the snapshot the script goes on from";
    if (!why.empty())
        Refuse("--resume: " + why);
    playback.Skip(count);
    playedpolls = count;
    if (playedpolls >= playbackpolls)
        GameLoopEnabled = 0;
}

//
// KeepFrameEnd: after every frame. A wave's start keeps the game, on a
// thread of its own; going back to the title forgets it; Quit to OS keeps
// the game as it stood in its last play frame, to be written on the way out.
//
static void KeepFrameEnd()
{
    if (GameMode == MODE_PLAY && keptmode == MODE_PLAY && wave != keptwave)
        I_KeepGame(keptpath, WriteSnapshot(), true);
    if (GameMode == MODE_TITLE && keptmode == MODE_PLAY)
        I_ForgetGame(keptpath);
    if (GameMode == MODE_END && keptmode == MODE_PLAY) {
        // The end screen has not been drawn yet: the picture is the game's.
        // It goes on in play, in the options menu where it was left.
        GameMode = NextGameMode = MODE_PLAY;
        quitgame = WriteSnapshot();
        GameMode = NextGameMode = MODE_END;
    } else if (GameMode != MODE_END) {
        quitgame.clear();
    }
    keptmode = GameMode;
    keptwave = wave;
}

// The game in progress, written now: on the way out, or as a page is hidden.
static void KeepNow()
{
    if (GameMode == MODE_PLAY)
        I_KeepGame(keptpath, WriteSnapshot(), false);
    else if (GameMode == MODE_END && !quitgame.empty())
        I_KeepGame(keptpath, quitgame, false);
}

static void KeepAtExit()
{
    if (keptpath.empty())
        return;
    KeepNow();
    if (!I_FinishKeeping())
        exitstatus = 1;
}

static void StartDemo()
{
    if (i_playbackpath) {
        // The script's own options, not the saved ones: the same game.
        ApplyOptions(playback.options);
        for (const ScriptStep &step : playback.steps)
            playbackpolls += (uint64_t)step.polls;
        i_scriptinput = PlaybackInput;
        i_playback = true;
        ResumePlayback();
        return;
    }
    ApplyOptions(i_settings.game);
    keptpath = I_KeptGamePath();
    if (!keptpath.empty() && !i_newgame)
        ResumeKeptGame();
    keptmode = GameMode;
    keptwave = wave;
    if (!keptpath.empty()) {
        hooks.frameend = KeepFrameEnd;
        i_keepnow = KeepNow;
    }
    startoptions = CurrentOptions();
    if (!i_recordpath)
        return;
    if (resumedfrom.empty()) {
        I_DemoOptions(startoptions);
    } else {
        std::string why =
            I_DemoResumed(resumedfrom, SnapshotCRC(resumedfrom, resumedfrom.size() - 4), count);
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
    if (!i_playbackpath)
        KeepAtExit();
    EndDemo();
    std::string failure;
    if (!i_playbackpath && !I_WriteSettings(startoptions, CurrentOptions(), &failure)) {
        failures.push_back(failure);
        exitstatus = 1;
    }
    if (getenv("WIREKEEP_DEBUG"))
        fprintf(stderr,
                "wirekeep: ended after %u frames: mode %d wave %d lives %d funds %d rnd_seed %d "
                "gamespeed %d volume %d frame %016llx\n",
                count, GameMode, (int)wave, (int)lives, (int)funds, (int)rnd_seed, (int)gamespeed,
                (int)volume, (unsigned long long)Fnv1a(scrbuf, sizeof(scrbuf)));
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
