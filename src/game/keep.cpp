// The kept game. A game in progress, from NEW GAME until it is lost, is
// kept: written at the start of every wave (in the background, off the
// frame's deadline), when it is left for the title or the end screen, and
// when the program ends, however it ends. The next start offers it on the
// title as CONTINUE; one press goes on with it, running, with the music of
// its block of waves.
//
// No single press loses it: leaving for the title keeps it and offers it
// again; a new game started over it keeps the old one beside it
// (kept.prev.wks); only a lost game is forgotten.

#include "game/keep.h"

#include <cstdio>
#include <cstring>

#include "core/sound.h"
#include "core/state.h"
#include "game/game.h"
#include "game/keptgame.h"
#include "platform/i_file.h"
#include "platform/i_input.h"
#include "platform/i_keep.h"
#include "player/cursor.h"
#include "player/options.h"
#include "port/settings.h"
#include "title/title.h"
#include "world/level.h"

static std::string keptpath;
static bool keptfile;             // a game is in the file, or on its way there
static std::string keptbytes;     // the game CONTINUE goes on with
static std::string continuedfrom; // the game --continue went on with
static I_GameOptions runstart;    // the options as this run began

// What the last frame ended in, to see what this one changed.
static int32_t keptmode;
static uint8_t keptwave;
static uint8_t keptlives;
// The music of the last play frame: going back to the title starts the
// title's track, which the game kept then must not take along.
static uint8_t playtrack = NOMUSIC, playpaused;
static char playspath[sizeof(spath)];

static std::string leftgame; // the game as it stood when Quit to OS was chosen

std::string PreviousGamePath(const std::string &path)
{
    const std::string ext = ".wks";
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        return path.substr(0, path.size() - ext.size()) + ".prev" + ext;
    return path + ".prev";
}

static void Keep(const std::string &bytes, bool background)
{
    I_KeepGame(keptpath, bytes, background);
    keptfile = true;
}

//
// Check: whether the bytes hold a game in progress that the game can take,
// found by taking it and putting the game as it was back. A game on the end
// screen or the title was never meant to be kept.
//
static std::string Check(const std::string &bytes)
{
    const std::string now = WriteKeptGame();
    std::string why;
    if (!ReadKeptGame(bytes, why))
        return why;
    const bool inplay = GameMode == MODE_PLAY && NextGameMode == MODE_PLAY && lives > 0;
    ReadKeptGame(now, why);
    return inplay ? "" : "not a game in progress";
}

//
// LeftGame: the game as it stood when it was left, to go on in play: in
// SCAN, the options menu closed as Return to Game closes it, its cursor
// back on Return to Game, so that the first press after coming back does
// not leave again. Left for the title, the game's own track, not the
// title's.
//
static std::string LeftGame(bool fortitle)
{
    const int32_t mode = GameMode, next = NextGameMode;
    const uint8_t cmode = cursormode, item = menuitem, track = musictrack, paused = musicpaused;
    char path[sizeof(spath)];
    memcpy(path, spath, sizeof(spath));

    GameMode = NextGameMode = MODE_PLAY;
    cursormode = CM_SCAN;
    menuitem = 0;
    if (fortitle) {
        musictrack = playtrack;
        musicpaused = playpaused;
        memcpy(spath, playspath, sizeof(spath));
    }
    std::string bytes = WriteKeptGame();

    GameMode = mode;
    NextGameMode = next;
    cursormode = cmode;
    menuitem = item;
    musictrack = track;
    musicpaused = paused;
    memcpy(spath, path, sizeof(spath));
    return bytes;
}

//
// The player's word on the options: the settings file's, and whatever was
// changed in this run; the kept game's own only where neither says.
//
static I_GameOptions PlayersOptions()
{
    I_GameOptions o = i_settings.game;
    const I_GameOptions now = CurrentOptions();
    for (const I_OptionField &f : i_optionfields)
        if (now.*f.field != runstart.*f.field)
            o.*f.field = now.*f.field;
    return o;
}

// CONTINUE chosen on the title: the kept game in place, running. The press
// that chose it does not reach the game.
static void Continue()
{
    mmcontinue = 0;
    mmkept = 0;
    const I_GameOptions o = PlayersOptions();
    std::string why;
    if (!ContinueGame(keptbytes, why)) {
        fprintf(stderr, "wirekeep: the kept game: %s\n", why.c_str());
        return;
    }
    ApplyOptions(o);
    I_HoldButtons();
}

static void Note()
{
    keptmode = GameMode;
    keptwave = wave;
    keptlives = lives;
    if (GameMode == MODE_PLAY) {
        playtrack = musictrack;
        playpaused = musicpaused;
        memcpy(playspath, spath, sizeof(spath));
    }
}

// Moves the kept file aside for a game that replaces it.
static void KeepPrevious()
{
    I_FinishKeeping();
    std::string why = I_SetAside(keptpath, PreviousGamePath(keptpath));
    if (!why.empty())
        fprintf(stderr, "wirekeep: %s\n", why.c_str());
    keptfile = false;
}

void KeepFrameEnd()
{
    if (keptpath.empty())
        return;
    if (mmcontinue) {
        Continue();
        Note();
        return;
    }
    if (GameMode == MODE_PLAY && keptmode == MODE_PLAY && wave != keptwave)
        Keep(WriteKeptGame(), true);
    if (GameMode == MODE_PLAY && keptmode == MODE_TITLE && keptfile)
        KeepPrevious(); // a new game over the kept one: the old one stays, beside it
    if (GameMode == MODE_TITLE && keptmode == MODE_PLAY) {
        // Lost: the last life went in this frame (a second mob at the base
        // in the same frame takes the count past zero).
        if (lives == 0 || lives > keptlives) {
            I_ForgetGame(keptpath);
            keptfile = false;
        } else {
            keptbytes = LeftGame(true);
            Keep(keptbytes, true);
            OfferContinue();
        }
    }
    if (GameMode == MODE_END && keptmode == MODE_PLAY)
        leftgame = LeftGame(false);
    else if (GameMode != MODE_END)
        leftgame.clear();
    Note();
}

void KeepNow()
{
    if (keptpath.empty())
        return;
    if (GameMode == MODE_PLAY)
        Keep(WriteKeptGame(), false);
    else if (GameMode == MODE_END && !leftgame.empty())
        Keep(leftgame, false);
}

std::string KeepAtExit()
{
    if (keptpath.empty())
        return "";
    KeepNow();
    std::string why;
    I_FinishKeeping(&why);
    return why;
}

const std::string &KeptContinuedFrom()
{
    return continuedfrom;
}

//
// --continue FILE: the game in FILE, at once. FILE is only read: the game
// goes on being kept in the usual place, so that a demo's kept game given
// here is never written over, and the game kept there before is kept
// beside it, as a new game keeps it.
//
static std::string ContinueNamedGame()
{
    std::string bytes, why = I_ReadInput(i_continuearg, KEPTGAMEBYTES, bytes);
    if (why.empty() && !(why = Check(bytes)).empty())
        why = i_continuearg + ": " + why;
    if (!why.empty())
        return "--continue: " + why;
    if (keptfile && !I_SameFile(keptpath, i_continuearg))
        KeepPrevious();
    ContinueGame(bytes, why);
    ApplyOptions(i_settings.game);
    continuedfrom = WriteKeptGame();
    return "";
}

std::string KeepStart(bool offer)
{
    runstart = CurrentOptions();
    mmkept = mmcontinue = 0;
    keptbytes.clear();
    continuedfrom.clear();
    leftgame.clear();
    keptfile = false;
    keptpath = I_KeptGamePath();
    if (keptpath.empty()) {
        fprintf(stderr, "wirekeep: no place to keep a game (neither XDG_STATE_HOME nor HOME is "
                        "set): a game in progress ends with the program\n");
        std::string why = i_continuearg.empty() ? "" : ContinueNamedGame();
        Note();
        return why;
    }
    if (I_ClaimKeptGame(keptpath)) {
        // What a write killed half way left beside the file goes first.
        std::string stale = I_RemoveStaleTemporaries(keptpath);
        if (!stale.empty())
            fprintf(stderr, "wirekeep: %s\n", I_Printable(stale).c_str());
    } else {
        // Both would write one file, and the last to end would win.
        std::string beside = keptpath.substr(0, keptpath.rfind('.')) + ".2.wks";
        fprintf(stderr,
                "wirekeep: another game is running and keeping its game in %s; this one keeps "
                "its game in %s\n",
                I_Printable(keptpath).c_str(), I_Printable(beside).c_str());
        keptpath = beside;
        offer = false;
    }
    i_keepnow = KeepNow;

    std::string bytes;
    bool missing = false;
    std::string why = I_ReadKeptGame(keptpath, KEPTGAMEBYTES, bytes, missing);
    keptfile = !missing;
    if (!i_continuearg.empty()) {
        why = ContinueNamedGame();
        Note();
        return why;
    }
    if (!missing && offer) {
        if (why.empty() && !(why = Check(bytes)).empty())
            why = keptpath + ": " + why;
        if (why.empty()) {
            keptbytes = bytes;
            OfferContinue();
        } else {
            fprintf(stderr, "wirekeep: %s; starting a new game\n", I_Printable(why).c_str());
            std::string aside = I_SetAside(keptpath, keptpath + ".bad");
            if (!aside.empty())
                fprintf(stderr, "wirekeep: %s\n", aside.c_str());
            keptfile = false;
        }
    }
    Note();
    return "";
}
