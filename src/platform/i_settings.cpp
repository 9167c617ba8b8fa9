// The desktop's settings file (read with inih) and command line.

#include "platform/i_settings.h"
#include "platform/i_input.h"
#include "platform/i_video.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ini.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef WIREKEEP_VERSION
// The version --version prints when the build gives none.
#define WIREKEEP_VERSION "1.0"
#endif

I_Settings i_settings;
const char *i_recordpath;
const char *i_playbackpath;
// Chosen by I_ReadSettings, from --config or the default, and written to again by I_WriteSettings.
static std::string settingspath;
// Full screen as the run began, after the command line; I_WriteSettings compares against it to
// tell whether the player changed it.
static bool startfullscreen;

// A console button's key line in the file: key_ and its name in lower case.
static std::string KeySetting(int button)
{
    // A button named "Start" gives "key_start"; OnSetting and SettingsText build the same name, so
    // read and written lines match.
    std::string name = "key_";
    for (const char *c = i_buttonnames[button]; *c; c++)
        name += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return name;
}

// The window's settings, beside the game's own options.
static const I_Field<I_Settings> windowfields[] = {
    {"scale", &I_Settings::scale, 0, 16},
    {"fullscreen", &I_Settings::fullscreen, 0, 1},
    {"pause_on_focus_loss", &I_Settings::pauseonfocusloss, 0, 1},
};

// An XDG_CONFIG_HOME that is not absolute is ignored. With HOME=/home/u this gives
// /home/u/.config/wirekeep/wirekeep.ini; with neither it falls back to ./wirekeep/wirekeep.ini.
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

// A whole number from lo to hi, the whole string.
static bool ParseInt(const char *s, int lo, int hi, int &out)
{
    // strtol reads "" as 0 with nothing consumed, so an empty string is refused here.
    if (!*s)
        return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(s, &end, 10);
    // *end refuses trailing text such as "3x", and errno catches values past long's range. out is
    // written only on success, so a refused value leaves the field as it was.
    if (*end || errno || v < lo || v > hi)
        return false;
    out = (int)v;
    return true;
}

static std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    // A string of only blanks gives "". "  a b\t" gives "a b", because only the ends are cut.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Handed to inih as its user pointer, so OnSetting can reach the settings being filled and report
// why it refused a line.
struct Reading {
    I_Settings *s;
    std::string problem; // why the handler refused its line
};

//
// One "name = value" line. Returns 0 with the reason in r->problem when the
// line cannot be used.
//
static int OnSetting(void *user, const char *section, const char *name, const char *value)
{
    Reading *r = static_cast<Reading *>(user);
    I_Settings &s = *r->s;
    struct Number {
        const char *name;
        int *field;
        int lo, hi;
    };
    // Rebuilt for every line, each entry pointing into the settings being read: the game's options
    // first, then the window's. The first entry whose name matches decides the line.
    std::vector<Number> numbers;
    for (const I_OptionField &f : i_optionfields)
        numbers.push_back({f.name, &(s.game.*(f.field)), f.lo, f.hi});
    for (const I_Field<I_Settings> &f : windowfields)
        numbers.push_back({f.name, &(s.*(f.field)), f.lo, f.hi});
    for (const Number &n : numbers) {
        if (strcmp(name, n.name) != 0)
            continue;
        if (!ParseInt(value, n.lo, n.hi, *n.field)) {
            r->problem = std::string("bad value '") + value + "' for " + name + " (" +
                         std::to_string(n.lo) + " to " + std::to_string(n.hi) + ")";
            return 0;
        }
        return 1;
    }
    // "Space, Return" is split at the commas, and each part is trimmed and looked up. Any unknown
    // name, or a 17th key, refuses the whole line before I_BindKeys is reached.
    for (int b = 0; b < JB_COUNT; b++) {
        if (KeySetting(b) != name)
            continue;
        int keys[16], n = 0;
        std::stringstream list(value);
        std::string word;
        while (std::getline(list, word, ',')) {
            word = Trim(word);
            int k = I_KeyFromName(word.c_str());
            if (k < 0) {
                r->problem = "no key is called '" + word + "'";
                return 0;
            }
            if (n == 16) {
                r->problem = std::string("too many keys for ") + name;
                return 0;
            }
            keys[n++] = k;
        }
        if (!I_BindKeys(b, keys, n)) {
            r->problem = "F11, F12 and Pause are the desktop's own keys";
            return 0;
        }
        return 1;
    }
    r->problem = std::string("unknown setting '") + name + "'";
    return 0;
}

//
// The file is read a line at a time, each line parsed by inih on its own, so
// that every bad line gives its own warning with its number and the rest is
// still used. The file has no sections.
//
std::vector<std::string> I_LoadSettings(const std::string &path, I_Settings &s)
{
    // A file that is missing or cannot be opened gives no warnings and leaves s as it was, so the
    // defaults stand.
    std::vector<std::string> warnings;
    std::ifstream f(path);
    if (!f)
        return warnings;
    std::string line;
    int lineno = 0;
    while (std::getline(f, line)) {
        lineno++;
        std::string t = Trim(line);
        // Blank lines and comments are dropped here, before inih sees them.
        if (t.empty() || t[0] == '#' || t[0] == ';')
            continue;
        Reading r = {&s, ""};
        if (t[0] == '[')
            r.problem = "the settings file has no sections";
        else if (ini_parse_string(t.c_str(), OnSetting, &r) != 0 && r.problem.empty())
            r.problem = "not 'name = value'";
        if (!r.problem.empty())
            warnings.push_back(path + ":" + std::to_string(lineno) + ": " + r.problem);
    }
    return warnings;
}

static std::string SettingsText(const I_Settings &s)
{
    std::ostringstream o;
    o << "# Wirekeep's settings, written when the game ends. One 'name = value' a line;\n"
         "# '#' or ';' starts a comment.\n\n"
         "# The options menu: speed 0 FASTEST, 1 FAST, 2 MEDIUM, 3 SLOW; the rest 0 off, 1 on.\n";
    for (const I_OptionField &f : i_optionfields) {
        if (f.field == &I_GameOptions::volume)
            o << "# Volume 0 to 127, as the volume buttons leave it.\n";
        int v = s.game.*(f.field);
        // A negative value stands for "not set". It is written as a comment, so the next load
        // leaves the game's start value in place.
        if (v >= 0)
            o << f.name << " = " << v << "\n";
        else
            o << "# " << f.name << " = (the game's own start value) \n";
    }
    o << "\n# The window: the picture's whole factor (0: 3, or what fits the screen),\n"
         "# full screen 0 or 1, and whether losing focus or minimising pauses.\n";
    for (const I_Field<I_Settings> &f : windowfields)
        o << f.name << " = " << s.*(f.field) << "\n";
    o << "\n# Keys of the console's buttons: SDL's key names, separated by commas.\n";
    for (int b = 0; b < JB_COUNT; b++) {
        int keys[32];
        // Writes the line "key_x =" followed by the keys, the first after a space and the rest
        // after ", ", which the reader's comma split and trimming accept.
        int n = I_ButtonKeys(b, keys, 32);
        o << KeySetting(b) << " =";
        for (int i = 0; i < n; i++)
            o << (i ? ", " : " ") << I_KeyName(keys[i]);
        o << "\n";
    }
    return o.str();
}

// Mode 0755 and every error ignored; a folder that could not be made shows up as the temporary
// file failing to open, and the save then returns false.
static void MakeFolders(const std::string &path)
{
    for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1))
        mkdir(path.substr(0, p).c_str(), 0755);
}

bool I_SaveSettings(const std::string &path, const I_Settings &s)
{
    MakeFolders(path);
    // The temporary file sits in the same folder and is named after the process, so the rename
    // replaces the old file in one step and a reader never sees half a file.
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream f(tmp);
        f << SettingsText(s);
        // Flushed and checked before the rename, so a failed write leaves the old file untouched.
        f.flush();
        if (!f) {
            unlink(tmp.c_str());
            return false;
        }
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

static void Usage(FILE *to)
{
    fprintf(
        to,
        "usage: wirekeep [OPTION]...\n"
        "A wireframe tower-defence game.\n"
        "\n"
        "  --help            show this help and exit\n"
        "  --version         show the version and exit\n"
        "  --fullscreen      start full screen\n"
        "  --window          start in a window\n"
        "  --scale N         show the picture N times its size in a window (1 and up,\n"
        "                    limited to what fits the screen)\n"
        "  --config FILE     read and write this settings file\n"
        "  --record FILE     write the game's button presses to FILE as a replay script\n"
        "  --playback FILE   play a replay script in the window (Escape quits, Pause pauses)\n"
        "\n"
        "Files:\n"
        "  $XDG_CONFIG_HOME/wirekeep/wirekeep.ini  settings (default ~/.config/...)\n"
        "  $XDG_PICTURES_DIR/wirekeep_DATE_TIME.png  screenshots (F12), else the current folder\n"
        "\n"
        "Environment:\n"
        "  WIREKEEP_SCALE    the window's scale, as --scale\n"
        "  WIREKEEP_DATA     the folder of the sound files\n"
        "  WIREKEEP_DEBUG    report frames a second and the final state on standard error\n"
        "  SDL_VIDEODRIVER, SDL_AUDIODRIVER   SDL's drivers (dummy: none)\n"
        "  SDL12COMPAT_SCALE_METHOD, SDL12COMPAT_SYNC_TO_VBLANK   see the README\n");
}

// Exit status 2 after the reason and the usage text, all on standard error.
[[noreturn]] static void BadUsage(const std::string &problem)
{
    fprintf(stderr, "wirekeep: %s\n", problem.c_str());
    Usage(stderr);
    exit(2);
}

void I_ReadSettings(int argc, char **argv)
{
    // 0 and -1 mean "not given", so the file and the environment decide unless the command line
    // speaks.
    int clscale = 0, clfullscreen = -1;
    const char *config = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and skips past it; a missing or empty
        // value ends the program through BadUsage.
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
            if (!ParseInt(v, 1, 1000, clscale))
                BadUsage(std::string("--scale wants a whole number from 1, got '") + v + "'");
        } else if (a == "--config") {
            config = value();
        } else if (a == "--record") {
            i_recordpath = value();
        } else if (a == "--playback") {
            i_playbackpath = value();
        } else {
            BadUsage("unknown option '" + a + "'");
        }
    }
    // Checked after every argument is read, so the refusal does not depend on their order.
    if (i_recordpath && i_playbackpath)
        BadUsage("--record and --playback cannot go together");

    settingspath = config ? config : I_DefaultSettingsPath();
    // Bad lines are reported and skipped; the rest of the file still applies and the game starts.
    for (const std::string &w : I_LoadSettings(settingspath, i_settings))
        fprintf(stderr, "wirekeep: %s\n", w.c_str());

    // The command line, then the environment, then the file.
    int scale = i_settings.scale;
    if (const char *e = getenv("WIREKEEP_SCALE")) {
        int v;
        if (ParseInt(e, 1, 1000, v))
            scale = v;
        else
            fprintf(stderr, "wirekeep: WIREKEEP_SCALE='%s' is not a whole number from 1; ignored\n",
                    e);
    }
    // With scale = 2 in the file, WIREKEEP_SCALE=4 and --scale 5, the scale is 5; without --scale
    // it is 4; a bad WIREKEEP_SCALE leaves 2.
    if (clscale)
        scale = clscale;
    i_scale = scale;
    i_fullscreen = clfullscreen >= 0 ? clfullscreen : i_settings.fullscreen;
    startfullscreen = i_fullscreen;
    i_pauseonfocusloss = i_settings.pauseonfocusloss != 0;
}

void I_WriteSettings(const I_GameOptions &now)
{
    // A copy, so i_settings keeps what was read. Only the game's options and, when toggled, full
    // screen differ. With fullscreen = 0 in the file and --fullscreen never toggled, the file
    // keeps 0.
    I_Settings s = i_settings;
    s.game = now;
    // Full screen as the player left it; --fullscreen or --window alone
    // changes nothing in the file.
    if (i_fullscreen != startfullscreen)
        s.fullscreen = i_fullscreen;
    // Failure is only reported; the game ends all the same.
    if (!I_SaveSettings(settingspath, s))
        fprintf(stderr, "wirekeep: can't write the settings file %s\n", settingspath.c_str());
}
