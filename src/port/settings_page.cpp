// The page's settings: the game's options (speed, sound, music, blending,
// volume: the rows of the settings table that the game keeps) in the
// browser's local storage under "wirekeep.ini", in the desktop settings
// file's "name = value" lines, read and rewritten by the same reader and
// editor. The page has no command line and no window options; the keys are
// the page's own. A page opened with a link to a game plays that game back,
// as --playback does.

#include "platform/i_storage.h"
#include "platform/i_watch.h"
#include "port/settings.h"
#include "port/settings_lines.h"

#include <string>

I_Settings i_settings;
const char *i_recordpath;
const char *i_playbackpath;

// The stored text as last read or written.
static std::string stored;

// The game's options the text sets. Lines that are not one of ours, or hold
// a bad value, are left out: the game then keeps its own start value.
static I_GameOptions StoredOptions(const std::string &text)
{
    I_Settings s;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        I_SettingLine l = I_ReadSettingLine(line);
        const I_Setting *d = I_FindSetting(l.name);
        std::string problem;
        if (l.kind == I_SettingLine::SETTING && d && d->game)
            I_SetSetting(*d, s, l.value, problem);
    }
    return s.game;
}

void I_ReadSettings(int argc, char **argv)
{
    stored = I_LoadStoredText("wirekeep.ini");
    i_settings.game = StoredOptions(stored);
    static std::string watch;
    watch = I_WatchLink();
    if (!watch.empty())
        i_playbackpath = watch.c_str();
}

//
// Only the lines of the options that differ from what is stored are
// rewritten; the first time, every option.
//
bool I_WriteSettings(const I_GameOptions &start, const I_GameOptions &now, std::string *failure)
{
    I_Settings was, is;
    was.game = StoredOptions(stored);
    is.game = now;
    I_SettingChanges changes = I_ChangedSettings(was, is);
    if (changes.empty())
        return true;
    std::string text = stored;
    if (I_TrimSetting(text).empty())
        text = "# Wirekeep's options, as in the desktop's settings file.\n";
    text = I_EditSettings(text, changes);
    I_StoreText("wirekeep.ini", text);
    stored = text;
    return true;
}

// A page is never told that it ends: its options are saved as they change.
void I_OptionsChanged(const I_GameOptions &start, const I_GameOptions &now)
{
    I_WriteSettings(start, now);
}
