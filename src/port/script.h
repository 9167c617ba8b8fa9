// Replay scripts: lines of "N NAME..." holding the named controls down for N polls.
//
// A line that begins with "#!" is a directive: the game's options at the
// start, "#! speed 2 sound 1 music 1 blend 1 volume 100" (any of them, in any
// order), applied before the first frame. A reader that knows no directives
// reads it as a comment. Directives come before the first line of polls.
// A demo recorded in a continued game has "#! snapshot CRC" instead, the
// checksum of the kept game it goes on from (its last four bytes, as eight
// hex digits); its first line of polls stands for the frames before it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/i_input.h"
#include "port/settings.h"

struct ScriptStep {
    int polls;        // how many polls this line lasts
    uint32_t buttons; // bit n: the console's joystick button n is down
};

struct Script {
    std::vector<ScriptStep> steps;
    I_GameOptions options;     // from the directives; -1 where none was given
    bool fromkeptgame = false; // "#! snapshot": it goes on from a kept game
    uint32_t keptgamecrc = 0;  // that game's kept game's checksum
    size_t step = 0;           // the line being played
    int used = 0;              // polls already taken from it

    // The 18 buttons for the next poll; after the last line every control is up.
    void Next(uint8_t buttons[JB_COUNT]);
    // Passes over polls, as that many calls of Next would.
    void Skip(uint64_t polls);
};

// The most polls a line holds: a count is digits only and never more, so
// that nothing overflows on the way. A longer run is written as several lines.
constexpr int MAXPOLLSPERLINE = 100000000;

// Parses a script. On a bad line returns false with a message naming the line.
bool ParseScript(const std::string &text, Script &out, std::string &error);
// Reads and parses a script file: a regular file of at most 16 MB.
bool LoadScript(const std::string &path, Script &out, std::string &error);
constexpr size_t MAXSCRIPTBYTES = 16u << 20;
// The joystick button number of a control name, or -1.
int ControlButton(const std::string &name);

// Why a script cannot be played on from a kept game (its path, and its
// checksum crc), or empty when it can: a plain script, with no
// "#! snapshot" line, starts from a new game, and a demo of a continued game
// goes on from its own kept game only.
std::string ScriptContinueProblem(const Script &script, const std::string &scriptpath,
                                  const std::string &keptgamepath, uint32_t crc);

// The directive line for a set of options, with its newline.
std::string ScriptOptionsLine(const I_GameOptions &o);
// The directive line of a demo that goes on from a kept game, with its newline.
std::string ScriptKeptGameLine(uint32_t crc);
// The lines of polls that stand for the frames before a kept game, each of
// no more than MAXPOLLSPERLINE and each saying what it is.
std::string ScriptFramesBefore(uint32_t frames);

// Writes a script from the polls of a game, one line for every run of polls
// with the same controls down (or for every MAXPOLLSPERLINE of them).
struct ScriptRecorder {
    std::string text;
    uint32_t down = 0;
    int polls = 0;

    void Poll(const uint8_t buttons[JB_COUNT]);
    std::string Finish(); // the text, with the last run
};
