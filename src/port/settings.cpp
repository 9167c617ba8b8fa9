// The desktop's settings file and command line, both driven by the table
// of settings (settings.h).

#include "port/settings.h"
#include "platform/i_file.h"
#include "platform/i_input.h"
#include "platform/i_keep.h"
#include "platform/i_video.h"
#include "port/settings_lines.h"
#include "port/share.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#ifndef WIREKEEP_VERSION
#define WIREKEEP_VERSION "1.0"
#endif

I_Settings i_settings;
const char *i_recordpath;
const char *i_playbackpath;
static std::string settingspath;
static bool startfullscreen;

// The file as it was read at start, to write back only what changed and to
// notice another game that wrote it since; and whether it may be written at
// all (not when it was there but could not be used).
static std::string settingstext;
static bool settingsexisted, settingsrefused;
static std::string startkeys[JB_COUNT]; // each button's keys after reading, as written

// A console button's key line in the file: the keys' row's name (key_) and
// the button's name in lower case.
static std::string KeySetting(int button)
{
    std::string name;
    for (const I_Setting &d : i_settingtable)
        if (d.type == I_KEYS)
            name = d.name;
    for (const char *c = i_buttonnames[button]; *c; c++)
        name += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return name;
}

std::string I_DefaultSettingsPath()
{
    std::string base;
    if (const char *x = getenv("XDG_CONFIG_HOME"); x && *x == '/')
        base = x;
    else if (const char *h = getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = ".";
    return base + "/wirekeep/wirekeep.ini";
}

struct Reading {
    I_Settings *s;
    std::string problem;            // why the handler refused its line
    std::vector<std::string> notes; // what the line did that the player may not expect
};

//
// A key bound to a button leaves the button it drove before; say so, or a
// player who binds 'w' to UP finds R without a key and no word why.
//
static void NoteTakenKeys(Reading *r, int button, const int *keys, int n)
{
    for (int i = 0; i < n; i++) {
        int was = I_KeyButton(keys[i]);
        if (was < 0 || was == button)
            continue;
        int left[32];
        int still = I_ButtonKeys(was, left, 32) - 1;
        r->notes.push_back(std::string("key '") + I_KeyName(keys[i]) + "' now drives " +
                           std::string(i_buttonnames[button]) + " instead of " +
                           i_buttonnames[was] + (still > 0 ? "" : ", which has no key left"));
    }
}

//
// One "name = value" line. Returns 0 with the reason in r->problem when the
// line cannot be used.
//
static int OnSetting(Reading *r, const std::string &name, const std::string &value)
{
    if (const I_Setting *d = I_FindSetting(name))
        return I_SetSetting(*d, *r->s, value, r->problem);
    for (int b = 0; b < JB_COUNT; b++) {
        if (KeySetting(b) != name)
            continue;
        int keys[16], n = 0;
        std::stringstream list(value);
        std::string word;
        while (std::getline(list, word, ',')) {
            word = I_TrimSetting(word);
            int k = I_KeyFromName(word.c_str());
            if (k < 0) {
                r->problem = "no key is called '" + word + "'";
                return 0;
            }
            if (n == 16) {
                r->problem = "too many keys for " + name;
                return 0;
            }
            keys[n++] = k;
        }
        std::vector<std::string> before = r->notes;
        NoteTakenKeys(r, b, keys, n);
        if (!I_BindKeys(b, keys, n)) {
            r->notes = before;
            r->problem = "F11, F12 and Pause are the desktop's own keys";
            return 0;
        }
        return 1;
    }
    r->problem = "unknown setting '" + name + "'";
    return 0;
}

//
// The text is read a line at a time, so that every bad line gives its own
// warning with its number and the rest is still used. A file of junk gives
// only the first warnings and a count of the rest.
//
std::vector<std::string> I_ParseSettings(const std::string &path, const std::string &text,
                                         I_Settings &s)
{
    std::vector<std::string> warnings;
    std::istringstream f(text);
    std::string line, where = I_Printable(path);
    int lineno = 0, bad = 0;
    auto warn = [&](const std::string &what) {
        if (++bad <= I_MAXSETTINGSWARNINGS)
            warnings.push_back(where + ":" + std::to_string(lineno) + ": " + I_Printable(what));
    };
    while (std::getline(f, line)) {
        lineno++;
        I_SettingLine l = I_ReadSettingLine(line);
        Reading r = {&s, "", {}};
        if (l.kind == I_SettingLine::SECTION)
            r.problem = "the settings file has no sections";
        else if (l.kind != I_SettingLine::NOTHING && line.find('\0') != std::string::npos)
            r.problem = "a NUL byte";
        else if (l.kind == I_SettingLine::NOTSET)
            r.problem = "not 'name = value'";
        else if (l.kind == I_SettingLine::SETTING)
            OnSetting(&r, l.name, l.value);
        for (const std::string &n : r.notes)
            warn(n);
        if (!r.problem.empty())
            warn(r.problem);
    }
    if (bad > I_MAXSETTINGSWARNINGS)
        warnings.push_back(where + ": " + std::to_string(bad - I_MAXSETTINGSWARNINGS) +
                           " more warnings not shown");
    return warnings;
}

//
// Reads the file's text: a missing file is no fault; anything but a regular
// file of at most I_MAXSETTINGSBYTES is refused with the reason.
//
static std::string ReadSettingsFile(const std::string &path, std::string &text, bool &exists)
{
    exists = !I_Missing(path);
    text.clear();
    if (!exists)
        return "";
    return I_ReadInput(path, I_MAXSETTINGSBYTES, text);
}

std::vector<std::string> I_LoadSettings(const std::string &path, I_Settings &s,
                                        std::string *refused)
{
    std::string text;
    bool exists;
    std::string why = ReadSettingsFile(path, text, exists);
    if (refused)
        *refused = why;
    if (!why.empty())
        return {I_Printable(why)};
    return I_ParseSettings(path, text, s);
}

static std::string KeyList(int button)
{
    int keys[32];
    int n = I_ButtonKeys(button, keys, 32);
    std::string list;
    for (int i = 0; i < n; i++)
        list += (i ? ", " : "") + std::string(I_KeyName(keys[i]));
    return list;
}

// A setting's name in --help, the man page and the comments of a first file.
static std::string SettingName(const I_Setting &d)
{
    return d.type == I_KEYS ? std::string(d.name) + "BUTTON" : d.name;
}

std::string I_SettingValues(const I_Setting &d)
{
    switch (d.type) {
    case I_SWITCH:
        return std::to_string(d.lo) + " or " + std::to_string(d.hi);
    case I_KEYS:
        return "KEY, KEY, ... (up to " + std::to_string(d.hi) + ")";
    default:
        return std::to_string(d.lo) + " to " + std::to_string(d.hi);
    }
}

std::string I_SettingDefault(const I_Setting &d)
{
    return d.type == I_KEYS ? "" : std::to_string(d.def);
}

// "name = values (default d)": a setting's first line in --help and the
// man page.
static std::string SettingHeading(const I_Setting &d)
{
    std::string def = I_SettingDefault(d);
    return SettingName(d) + " = " + I_SettingValues(d) +
           (def.empty() ? "" : " (default " + def + ")");
}

//
// The text in lines of at most 79 characters, each after the first begun
// with lead. The first goes on from column at, padded with blanks to the
// lead's width; from column 0 it begins with the lead too, and where no
// blank would be left before it, it goes on a line of its own.
//
static std::string Wrap(const std::string &text, const std::string &lead, size_t at)
{
    std::string out = at == 0             ? lead
                      : at >= lead.size() ? "\n" + lead
                                          : std::string(lead.size() - at, ' ');
    size_t col = lead.size();
    std::istringstream words(text);
    bool first = true;
    for (std::string w; words >> w; first = false) {
        if (!first && col + 1 + w.size() > 79) {
            out += "\n" + lead;
            col = lead.size();
        } else if (!first) {
            out += " ";
            col++;
        }
        out += w;
        col += w.size();
    }
    return out + "\n";
}

std::string I_SettingsHelp()
{
    std::string o =
        "Settings, one 'name = value' a line in the settings file ('#' or ';' starts a\n"
        "comment):\n";
    for (const I_Setting &d : i_settingtable)
        o += "  " + SettingHeading(d) + "\n" + Wrap(d.help, "      ", 0);
    return o;
}

// The command line's options that set a setting, as --help lists them.
static std::string SettingOptionsHelp()
{
    std::string o;
    for (const I_Setting &d : i_settingtable)
        if (*d.option)
            o += std::string("  ") + d.option +
                 Wrap(d.optionhelp, std::string(20, ' '), 2 + strlen(d.option));
    return o;
}

//
// A first file: every setting, each after a comment that says what it is.
// A game option the game keeps its own value of is shown with its default,
// as a comment.
//
static std::string SettingsText(const I_Settings &s)
{
    std::ostringstream o;
    o << "# Wirekeep's settings, written when the game ends. One 'name = value' a line;\n"
         "# '#' or ';' starts a comment. 'wirekeep --help' and the man page list them.\n";
    for (const I_Setting &d : i_settingtable) {
        o << "\n# " << SettingHeading(d) << "\n" << Wrap(d.help, "#   ", 0);
        if (d.type == I_KEYS) {
            for (int b = 0; b < JB_COUNT; b++)
                o << KeySetting(b) << " =" << (KeyList(b).empty() ? "" : " " + KeyList(b)) << "\n";
            continue;
        }
        int v = I_SettingValue(d, s);
        if (v >= d.lo && v <= d.hi)
            o << d.name << " = " << v << "\n";
        else
            o << "# " << d.name << " = " << d.def << "\n";
    }
    return o.str();
}

std::string I_SaveSettingsText(const std::string &path, const std::string &text)
{
    // A folder that cannot be made is named by the write that follows.
    I_MakeFolders(path, 0755);
    return I_WriteOutput(path, [&](const std::string &name) { return I_WriteBytes(name, text); });
}

bool I_SaveSettings(const std::string &path, const I_Settings &s)
{
    return I_SaveSettingsText(path, SettingsText(s)).empty();
}

//
// What this game changed since it read the file, as "name", "value" pairs:
// the game's options against those it began with, full screen as the
// player left it (--fullscreen or --window alone changes nothing in the
// file) and every button's keys.
//
static I_Settings Before(const I_GameOptions &start)
{
    I_Settings s = i_settings;
    s.game = start;
    return s;
}

static I_Settings After(const I_GameOptions &now)
{
    I_Settings s = i_settings;
    s.game = now;
    if (i_fullscreen != startfullscreen)
        s.fullscreen = i_fullscreen;
    return s;
}

static I_SettingChanges Changes(const I_GameOptions &start, const I_GameOptions &now)
{
    I_SettingChanges changes = I_ChangedSettings(Before(start), After(now));
    for (int b = 0; b < JB_COUNT; b++)
        if (KeyList(b) != startkeys[b])
            changes.push_back({KeySetting(b), KeyList(b)});
    return changes;
}

static void Usage(FILE *to)
{
    std::string o = "usage: wirekeep [OPTION]...\n"
                    "A wireframe tower-defence game.\n"
                    "\n"
                    "  --help            show this help and exit\n"
                    "  --version         show the version and exit\n";
    o += SettingOptionsHelp();
    o += "  --config FILE     read and write this settings file\n"
         "  --record FILE     write the game's button presses to FILE as a replay script\n"
         "  --playback FILE   play a replay script in the window (Escape quits, Pause pauses);\n"
         "                    FILE may be a link made by --share, or by the page's Share\n"
         "  --share DEMO      print a link to the page that plays the demo in DEMO (with\n"
         "                    DEMO.wks, or the --continue FILE, for a demo of a continued\n"
         "                    game), its size on standard error, and exit\n"
         "  --share-base URL  the page's address for --share (default\n"
         "                    http://127.0.0.1:8000/wirekeep.html, as ./play.sh --web serves it)\n"
         "  --new             start at the title without CONTINUE; the kept game stays\n"
         "                    until NEW GAME replaces it (it is then kept as kept.prev.wks)\n"
         "  --continue FILE   go on at once with the game in FILE, which is only read: the\n"
         "                    game is kept in the usual place (with --playback: the\n"
         "                    kept game a demo goes on from)\n"
         "\n"
         "A game in progress is kept when it ends, however it ends, and at every wave's\n"
         "start; the next start offers it on the title as CONTINUE (START or A goes on).\n"
         "Quit to Main Menu keeps it too; a lost game is forgotten. With --record the\n"
         "title offers no CONTINUE, so that the demo starts as a replay does.\n"
         "\n";
    o += I_SettingsHelp();
    o += "\n"
         "Files:\n"
         "  $XDG_CONFIG_HOME/wirekeep/wirekeep.ini  settings (default ~/.config/...)\n"
         "  $XDG_PICTURES_DIR/wirekeep_DATE_TIME.png  screenshots (F12), else the current folder\n"
         "  $XDG_STATE_HOME/wirekeep/kept.wks  the kept game (default ~/.local/state/...);\n"
         "    kept.prev.wks beside it: the one a NEW GAME replaced; kept.wks.bad: one\n"
         "    that could not be read, set aside\n"
         "\n"
         "Environment:\n"
         "  WIREKEEP_SCALE    the window's scale, as --scale\n"
         "  WIREKEEP_DATA     the folder of the sound files\n"
         "  WIREKEEP_DEBUG    report frames a second and the final state on standard error\n"
         "  SDL_VIDEODRIVER, SDL_AUDIODRIVER   SDL's drivers (dummy: none)\n"
         "  SDL12COMPAT_SCALE_METHOD, SDL12COMPAT_SYNC_TO_VBLANK   see docs/DESKTOP.md\n";
    fputs(o.c_str(), to);
}

[[noreturn]] static void BadUsage(const std::string &problem)
{
    fprintf(stderr, "wirekeep: %s\n", I_Printable(problem).c_str());
    Usage(stderr);
    exit(2);
}

//
// --share DEMO: the link alone on standard output, so that it can be piped
// or pasted, and its size on standard error; nothing else starts.
//
[[noreturn]] static void Share(const char *demo, const char *base)
{
    std::string link, why = ShareDemo(demo, i_continuearg, base, link);
    if (!why.empty()) {
        fprintf(stderr, "wirekeep: --share: %s\n", I_Printable(why).c_str());
        exit(2);
    }
    printf("%s\n", link.c_str());
    fflush(stdout);
    fprintf(stderr, "wirekeep: a link of %zu bytes (%zu after the '#')\n", link.size(),
            link.size() - link.find('#') - 1);
    exit(ferror(stdout) ? 2 : 0);
}

//
// The settings file, named from where the game was started (it moves to its
// sound files later). A --config file that cannot be used stops the game; the
// usual one gives a warning, the defaults, and is never written over.
//
static void ReadSettingsAtStart(const char *config)
{
    settingspath = I_AbsolutePath(config ? config : I_DefaultSettingsPath());
    // What a game killed while saving left beside the file goes first.
    std::string stale = I_RemoveStaleTemporaries(settingspath);
    if (!stale.empty())
        fprintf(stderr, "wirekeep: %s\n", I_Printable(stale).c_str());
    std::string why = ReadSettingsFile(settingspath, settingstext, settingsexisted);
    if (!why.empty()) {
        if (config) {
            fprintf(stderr, "wirekeep: --config: %s\n", I_Printable(why).c_str());
            exit(2);
        }
        fprintf(stderr, "wirekeep: %s; using the defaults, and the settings will not be saved\n",
                I_Printable(why).c_str());
        settingsrefused = true;
        settingstext.clear();
    }
    for (const std::string &w : I_ParseSettings(settingspath, settingstext, i_settings))
        fprintf(stderr, "wirekeep: %s\n", w.c_str());
    for (int b = 0; b < JB_COUNT; b++)
        startkeys[b] = KeyList(b);
}

void I_ReadSettings(int argc, char **argv)
{
    int clscale = 0, clfullscreen = -1;
    const char *config = nullptr, *sharepath = nullptr, *sharebase = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc || !*argv[i + 1])
                BadUsage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            exit(0);
        } else if (a == "--version") {
            printf("wirekeep %s\n", WIREKEEP_VERSION);
            exit(0);
        } else if (a == "--fullscreen") {
            clfullscreen = 1;
        } else if (a == "--window") {
            clfullscreen = 0;
        } else if (a == "--scale") {
            const char *v = value();
            if (!I_ParseNumber(v, 1, I_FindSetting("scale")->hi, clscale))
                BadUsage(std::string("--scale wants a whole number from 1, got '") + v + "'");
        } else if (a == "--config") {
            config = value();
        } else if (a == "--record") {
            i_recordpath = value();
        } else if (a == "--playback") {
            i_playbackpath = value();
        } else if (a == "--share") {
            sharepath = value();
        } else if (a == "--share-base") {
            sharebase = value();
        } else if (a == "--new") {
            i_newgame = true;
        } else if (a == "--continue" || a == "--resume") { // and its name of old
            // Named from where the game was started, before it moves to
            // its sound files.
            i_continuearg = I_AbsolutePath(value());
        } else {
            BadUsage("unknown option '" + a + "'");
        }
    }
    if (i_newgame && !i_continuearg.empty())
        BadUsage("--new and --continue cannot go together");
    if (i_recordpath && i_playbackpath)
        BadUsage("--record and --playback cannot go together");
    if (sharebase && !sharepath)
        BadUsage("--share-base goes with --share");
    if (sharepath)
        Share(sharepath, sharebase ? sharebase : DEFAULTSHAREBASE);

    ReadSettingsAtStart(config);

    // The command line, then the environment, then the file.
    int scale = i_settings.scale;
    if (const char *e = getenv("WIREKEEP_SCALE")) {
        int v;
        if (I_ParseNumber(e, 1, I_FindSetting("scale")->hi, v))
            scale = v;
        else
            fprintf(stderr, "wirekeep: WIREKEEP_SCALE='%s' is not a whole number from 1; ignored\n",
                    I_Printable(e).c_str());
    }
    if (clscale)
        scale = clscale;
    i_scale = scale;
    i_fullscreen = clfullscreen >= 0 ? clfullscreen : i_settings.fullscreen;
    startfullscreen = i_fullscreen;
    i_pauseonfocusloss = i_settings.pauseonfocusloss != 0;
}

//
// The file is written only when something changed, and then only the lines
// of what changed. Another game may have written it since this one read it:
// its lines are kept, this game's changes go on top, and the player is told.
//
static bool NotSaved(const std::string &why, std::string *failure)
{
    std::string line = "the settings were not saved: " + I_Printable(why);
    fprintf(stderr, "wirekeep: %s\n", line.c_str());
    if (failure)
        *failure = line;
    return false;
}

bool I_WriteSettings(const I_GameOptions &start, const I_GameOptions &now, std::string *failure)
{
    std::string where = I_Printable(settingspath);
    if (settingsrefused)
        return true;
    std::vector<std::pair<std::string, std::string>> changes = Changes(start, now);
    std::string text;
    bool exists;
    std::string why = ReadSettingsFile(settingspath, text, exists);
    if (!why.empty())
        return NotSaved(why, failure);
    if (!exists && !settingsexisted) {
        // A first file: every setting, with what each one means.
        text = SettingsText(After(now));
    } else {
        if (changes.empty())
            return true;
        if (text != settingstext)
            fprintf(stderr,
                    "wirekeep: %s was changed by someone else (another game?) while this one "
                    "ran; keeping those changes and saving only this game's: %s\n",
                    where.c_str(),
                    [&] {
                        std::string names;
                        for (const auto &c : changes)
                            names += (names.empty() ? "" : ", ") + c.first;
                        return names;
                    }()
                        .c_str());
        text = I_EditSettings(text, changes);
    }
    why = I_SaveSettingsText(settingspath, text);
    if (!why.empty())
        return NotSaved(why, failure);
    settingstext = text;
    settingsexisted = true;
    return true;
}

// The desktop saves its settings once, when the game ends.
void I_OptionsChanged(const I_GameOptions &, const I_GameOptions &)
{}
