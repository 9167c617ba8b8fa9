// Wirekeep: a wireframe tower-defence game.
//
// On the desktop the command line and the settings file are read first; the
// saved options are applied once the game has set its own start values, so
// that with no settings file it starts exactly as it always has. A game can
// be recorded as a replay script, or a script played back in the window.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/digest.h"
#include "core/sound.h"
#include "core/state.h"
#include "game/game.h"
#include "platform/i_input.h"
#include "platform/i_script.h"
#include "platform/i_settings.h"
#include "platform/i_system.h"
#include "raster/screen.h"
#include "world/level.h"
#include "zl/fixed.h"

static Script playback;
static ScriptRecorder recorder;
static FILE *recordfile;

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
    recorder.Poll(buttons);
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
        recordfile = fopen(i_recordpath, "w");
        if (!recordfile) {
            fprintf(stderr, "wirekeep: can't write %s\n", i_recordpath);
            exit(2);
        }
    }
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
        return;
    }
    ApplyOptions(i_settings.game);
    if (recordfile) {
        recorder.text =
            "# Recorded by wirekeep; play it with wirekeep --playback or wirekeep-replay.\n" +
            ScriptOptionsLine(CurrentOptions());
        i_recordinput = RecordInput;
    }
}

static void EndDemo()
{
    if (recordfile) {
        std::string text = recorder.Finish();
        bool ok = fwrite(text.data(), 1, text.size(), recordfile) == text.size();
        if (fclose(recordfile) != 0 || !ok)
            fprintf(stderr, "wirekeep: can't write %s\n", i_recordpath);
    }
}

//
// EndGame: what a game leaves behind, the demo and the saved settings. It
// runs at exit, before the exit hook closes audio and SDL, so that a web
// page, whose frame loop never returns here, leaves them too.
//
static void EndGame()
{
    EndDemo();
    if (!i_playbackpath)
        I_WriteSettings(CurrentOptions());
    if (getenv("WIREKEEP_DEBUG"))
        fprintf(stderr,
                "wirekeep: ended after %u frames: mode %d wave %d lives %d funds %d rnd_seed %d "
                "gamespeed %d volume %d frame %016llx\n",
                count, GameMode, (int)wave, (int)lives, (int)funds, (int)rnd_seed, (int)gamespeed,
                (int)volume, (unsigned long long)Fnv1a(scrbuf, sizeof(scrbuf)));
}

int main(int argc, char **argv)
{
    I_ReadSettings(argc, argv);
    OpenDemoFiles();
    I_FindDataDir(argv[0]);
    InitGameCore();
    InitGame();
    StartDemo();
    atexit(EndGame);
    StartGameLoop();
    ShutDownCore();
    return 0;
}
