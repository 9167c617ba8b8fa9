// The desktop's settings file and command line, and the table of every
// setting that drives them and the page's stored options.
//
// The game's own options (speed, sound, music, blending, volume) are only
// carried here: the start-up applies them after the game has set its own
// start values, and hands them back to be saved when the game ends.
#pragma once
#include <array>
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

// The port's settings beside them, each at the table's default until read.
struct I_Settings {
    I_GameOptions game;
    int scale = 0; // the window's whole factor; 0: 3, or what fits the screen
    int fullscreen = 0;
    int pauseonfocusloss = 0;
    constexpr I_Settings();
};

//
// Every setting of the settings file, in one table: the game's options and
// the port's own. Reading the file, writing only what changed, the page's
// stored options, the settings part of --help and of the man page (made
// from this table at build time by data/manpage.cmake, which reads the rows
// as they stand here: strings in double quotes, numbers, no ';') all go by
// it, so that a row added here is read, written and listed everywhere. A
// new setting needs a field in I_Settings (or I_GameOptions) and what it
// does where it is used; nothing else names it.
//
enum I_SettingType {
    I_NUMBER, // a whole number from lo to hi
    I_SWITCH, // 0 off, 1 on
    I_KEYS,   // key_ and a console button's name: up to hi of SDL's key names
};

struct I_Setting {
    const char *name;
    I_SettingType type;
    int lo, hi;
    int def;                  // for a game option: the game's own start value
    const char *option;       // its command-line form, or ""
    const char *optionhelp;   // what that form does
    const char *help;         // one line, without a full stop
    int I_GameOptions::*game; // where a game option is kept
    int I_Settings::*port;    // where a port setting is kept
};

// clang-format off
inline constexpr I_Setting i_settingtable[] = {
    {"speed", I_NUMBER, 0, 3, 2, "", "",
     "the game's speed: 0 FASTEST, 1 FAST, 2 MEDIUM, 3 SLOW", &I_GameOptions::speed, {}},
    {"sound", I_SWITCH, 0, 1, 1, "", "",
     "the sound effects", &I_GameOptions::sound, {}},
    {"music", I_SWITCH, 0, 1, 1, "", "",
     "the music", &I_GameOptions::music, {}},
    {"blend", I_SWITCH, 0, 1, 1, "", "",
     "screen blending: each frame fades into the next", &I_GameOptions::blend, {}},
    {"volume", I_NUMBER, 0, 127, 100, "", "",
     "the volume, as the volume buttons leave it", &I_GameOptions::volume, {}},
    {"scale", I_NUMBER, 0, 1000, 0, "--scale N",
     "show the picture N times its size in a window (1 and up, limited to what fits the screen)",
     "the picture's whole factor in a window (0: 3, or what fits the screen)", {},
     &I_Settings::scale},
    {"fullscreen", I_SWITCH, 0, 1, 0, "--fullscreen, --window",
     "start full screen, or in a window",
     "full screen (1) or a window (0), as Alt+Enter or F11 last left it", {},
     &I_Settings::fullscreen},
    {"pause_on_focus_loss", I_SWITCH, 0, 1, 1, "", "",
     "pause when the window loses focus or is minimised", {}, &I_Settings::pauseonfocusloss},
    {"key_", I_KEYS, 0, 16, 0, "", "",
     "a console button's keys (key_up, key_a, key_start, key_volup, ...): SDL's key names, "
     "separated by commas, as the file the game writes lists them", {}, {}},
};
// clang-format on

// The value a setting that is not a key list is kept in.
inline int &I_SettingValue(const I_Setting &d, I_Settings &s)
{
    return d.game ? s.game.*(d.game) : s.*(d.port);
}

constexpr I_Settings::I_Settings()
{
    for (const I_Setting &d : i_settingtable)
        if (d.port)
            this->*(d.port) = d.def;
}

// The game's options by name, with their ranges: the table's rows that the
// game keeps, which a replay script's directive names too.
template <class Of> struct I_Field {
    const char *name;
    int Of::*field;
    int lo, hi;
};
using I_OptionField = I_Field<I_GameOptions>;

inline constexpr auto i_optionfields = [] {
    constexpr size_t n = [] {
        size_t rows = 0;
        for (const I_Setting &d : i_settingtable)
            rows += d.game != nullptr;
        return rows;
    }();
    std::array<I_OptionField, n> fields{};
    size_t i = 0;
    for (const I_Setting &d : i_settingtable)
        if (d.game)
            fields[i++] = {d.name, d.game, d.lo, d.hi};
    return fields;
}();

// The settings part of --help: each setting with its values, default and
// help line; the man page's list says the same (data/manpage.cmake).
std::string I_SettingsHelp();
// A setting's values and default as --help and the man page show them.
std::string I_SettingValues(const I_Setting &d);
std::string I_SettingDefault(const I_Setting &d);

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
std::string I_DefaultSettingsPath(); // $XDG_CONFIG_HOME/wirekeep/wirekeep.ini
