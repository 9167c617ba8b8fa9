// The page's settings: the game's options (speed, sound, music, blending,
// volume) kept in the browser's local storage under "wirekeep.ini", in the
// desktop settings file's "name = value" lines. The page has no command line
// and no window options; the keys are the page's own. A page opened with a
// link to a game plays that game back, as --playback does.

#include "platform/i_storage.h"
#include "platform/i_watch.h"
#include "port/settings.h"

#include <cstdlib>
#include <sstream>
#include <string>

I_Settings i_settings;
const char *i_recordpath;
const char *i_playbackpath;

// Lines that are not one of ours, or hold a bad value, are left out: the
// game then keeps its own start value.
void I_ReadSettings(int argc, char **argv)
{
    static std::string watch;
    watch = I_WatchLink();
    if (!watch.empty())
        i_playbackpath = watch.c_str();
    std::istringstream in(I_LoadStoredText("wirekeep.ini"));
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        for (const I_OptionField &f : i_optionfields) {
            if (name != f.name || value.empty() || value.size() > 3 ||
                value.find_first_not_of("0123456789") != std::string::npos)
                continue;
            int v = atoi(value.c_str());
            if (v >= f.lo && v <= f.hi)
                i_settings.game.*(f.field) = v;
        }
    }
}

bool I_WriteSettings(const I_GameOptions &start, const I_GameOptions &now, std::string *failure)
{
    std::string text = "# Wirekeep's options, as in the desktop's settings file.\n";
    for (const I_OptionField &f : i_optionfields)
        if (now.*(f.field) >= 0)
            text += std::string(f.name) + " = " + std::to_string(now.*(f.field)) + "\n";
    I_StoreText("wirekeep.ini", text);
    return true;
}

// A page is never told that it ends: its options are saved as they change.
void I_OptionsChanged(const I_GameOptions &start, const I_GameOptions &now)
{
    I_WriteSettings(start, now);
}
