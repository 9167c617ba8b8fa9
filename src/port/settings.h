// The desktop's settings file and command line.
//
// The game's own options (speed, sound, music, blending, volume) are only
// carried here: the start-up applies them after the game has set its own
// start values, and hands them back to be saved when the game ends.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The game's options; -1 where nothing was given (the game keeps its own).
struct I_GameOptions {
    int speed = -1; // gamespeed, 0 FASTEST .. 3 SLOW
    int sound = -1; // effects on (1) or off (0)
    int music = -1;
    int blend = -1;  // screen blending
    int volume = -1; // 0 .. 127
};

// The game's options by name, with their ranges: the settings file's lines,
// a replay script's directive and the page's stored options all name them so.
template <class Of> struct I_Field {
    const char *name;
    int Of::*field;
    int lo, hi;
};
using I_OptionField = I_Field<I_GameOptions>;

// clang-format off
inline constexpr I_OptionField i_optionfields[] = {
    {"speed",  &I_GameOptions::speed,  0, 3},
    {"sound",  &I_GameOptions::sound,  0, 1},
    {"music",  &I_GameOptions::music,  0, 1},
    {"blend",  &I_GameOptions::blend,  0, 1},
    {"volume", &I_GameOptions::volume, 0, 127},
};
// clang-format on

struct I_Settings {
    I_GameOptions game;
    int scale = 0; // the window's whole factor; 0: the default
    int fullscreen = 0;
    int pauseonfocusloss = 1;
};

// Reads the command line and then the settings file, and sets the window's
// scale, full screen and the pause on focus loss from them (the keys from the
// file go into the key table). --help and --version print and exit 0; an
// unknown option or a bad value prints the usage and exits 2.
void I_ReadSettings(int argc, char **argv);

extern I_Settings i_settings;      // as read from the settings file
extern const char *i_recordpath;   // --record FILE, or null
extern const char *i_playbackpath; // --playback FILE, or null

// Saves the settings file if anything changed since start: the game's
// options as they now stand against start (the options the game began with),
// the display as it now is and the key table. Only the lines of what changed
// are rewritten. False, with the reason on standard error, when the file
// could not be written (it is then as it was); the same line goes into
// *failure too, when given, for the game to show on its screen.
bool I_WriteSettings(const I_GameOptions &start, const I_GameOptions &now,
                     std::string *failure = nullptr);
// The game's options changed while it runs: the page, which is never told
// that it ends, saves them at once; the desktop saves when the game ends.
void I_OptionsChanged(const I_GameOptions &start, const I_GameOptions &now);

// Limits on the settings file: its size, and the warnings shown for it.
constexpr size_t I_MAXSETTINGSBYTES = 1u << 20;
constexpr int I_MAXSETTINGSWARNINGS = 20;

// The pieces, for the tests. Parsing a file's text: each bad line gives one
// warning, "FILE:LINE: what", and is skipped; after 20 warnings only a count
// of the rest. Loading a file: a missing file is no fault; a file that is not
// a regular file of at most I_MAXSETTINGSBYTES gives one warning, the reason
// also in *refused, and no settings.
std::vector<std::string> I_ParseSettings(const std::string &path, const std::string &text,
                                         I_Settings &s);
std::vector<std::string> I_LoadSettings(const std::string &path, I_Settings &s,
                                        std::string *refused = nullptr);
// Writing the whole file, with every setting, through I_WriteOutput.
bool I_SaveSettings(const std::string &path, const I_Settings &s);
std::string I_SaveSettingsText(const std::string &path, const std::string &text);
// The text with only these settings changed, everything else kept.
std::string I_EditSettings(const std::string &text,
                           const std::vector<std::pair<std::string, std::string>> &changes);
std::string I_DefaultSettingsPath(); // $XDG_CONFIG_HOME/wirekeep/wirekeep.ini
