// The desktop's settings file (read with inih) and command line.

#include "port/settings.h"
#include "platform/i_file.h"
#include "platform/i_input.h"
#include "platform/i_resume.h"
#include "platform/i_video.h"
#include "port/share.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ini.h>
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

// A console button's key line in the file: key_ and its name in lower case.
static std::string KeySetting(int button)
{
    std::string name = "key_";
    for (const char *c = i_buttonnames[button]; *c; c++)
        name += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return name;
}

// The window's settings, beside the game's own options.
static const I_Field<I_Settings> windowfields[] = {
    {"scale", &I_Settings::scale, 0, 1000},
    {"fullscreen", &I_Settings::fullscreen, 0, 1},
    {"pause_on_focus_loss", &I_Settings::pauseonfocusloss, 0, 1},
};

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
    if (!*s)
        return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(s, &end, 10);
    if (*end || errno || v < lo || v > hi)
        return false;
    out = (int)v;
    return true;
}

static std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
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
static int OnSetting(void *user, const char *section, const char *name, const char *value)
{
    Reading *r = static_cast<Reading *>(user);
    I_Settings &s = *r->s;
    struct Number {
        const char *name;
        int *field;
        int lo, hi;
    };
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
        std::vector<std::string> before = r->notes;
        NoteTakenKeys(r, b, keys, n);
        if (!I_BindKeys(b, keys, n)) {
            r->notes = before;
            r->problem = "F11, F12 and Pause are the desktop's own keys";
            return 0;
        }
        return 1;
    }
    r->problem = std::string("unknown setting '") + name + "'";
    return 0;
}

// Where a comment after the line's value begins: at the first '#' or ';'
// after the '=' (no key's name holds either), or npos.
static size_t CommentStart(const std::string &line)
{
    size_t eq = line.find_first_of("=:");
    return eq == std::string::npos ? eq : line.find_first_of("#;", eq + 1);
}

//
// inih reads lines of any length: its heap buffer grows up to the file's own
// limit, so that no saved line is ever split in two.
//
static void SetUpInih()
{
    ini_use_stack = false;
    ini_allow_realloc = true;
    ini_max_line = static_cast<int>(I_MAXSETTINGSBYTES) + 3;
}

//
// The text is read a line at a time, each line parsed by inih on its own, so
// that every bad line gives its own warning with its number and the rest is
// still used. The file has no sections. A file of junk gives only the first
// warnings and a count of the rest.
//
std::vector<std::string> I_ParseSettings(const std::string &path, const std::string &text,
                                         I_Settings &s)
{
    SetUpInih();
    std::vector<std::string> warnings;
    std::istringstream f(text);
    std::string line, where = I_Printable(path);
    int lineno = 0, bad = 0;
    auto warn = [&](const std::string &what) {
        if (++bad <= I_MAXSETTINGSWARNINGS)
            warnings.push_back(where + ":" + std::to_string(lineno) + ": " + I_Printable(what));
    };
    // A comment after a value is cut off here, '#' as well as ';', as the
    // file's own header says.
    while (std::getline(f, line)) {
        lineno++;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';')
            continue;
        if (size_t c = CommentStart(t); c != std::string::npos)
            t = Trim(t.substr(0, c));
        Reading r = {&s, "", {}};
        if (t[0] == '[')
            r.problem = "the settings file has no sections";
        else if (t.find('\0') != std::string::npos)
            r.problem = "a NUL byte";
        else if (ini_parse_string(t.c_str(), OnSetting, &r) != 0 && r.problem.empty())
            r.problem = "not 'name = value'";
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
        int n = I_ButtonKeys(b, keys, 32);
        o << KeySetting(b) << " =";
        for (int i = 0; i < n; i++)
            o << (i ? ", " : " ") << I_KeyName(keys[i]);
        o << "\n";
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

// The name a line of the file sets, or "" for a comment, a blank or a line
// without a name.
static std::string LineName(const std::string &line)
{
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[')
        return "";
    size_t eq = t.find_first_of("=:");
    return eq == std::string::npos ? "" : Trim(t.substr(0, eq));
}

// That comment, with the blanks before it, or "".
static std::string LineComment(const std::string &line)
{
    size_t at = CommentStart(line);
    if (at == std::string::npos)
        return "";
    size_t blanks = line.find_last_not_of(" \t", at - 1);
    return line.substr(blanks == std::string::npos ? at : blanks + 1);
}

//
// The file's text with only the given settings changed: the last line that
// sets each one (the one that counts) gets the new value and keeps its
// comment; a setting no line sets is added at the end. Comments, blank
// lines, unknown names, bad lines and the order all stay as they were.
//
std::string I_EditSettings(const std::string &text,
                           const std::vector<std::pair<std::string, std::string>> &changes)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    for (const auto &[name, value] : changes) {
        std::string line = name + " =" + (value.empty() ? "" : " " + value);
        size_t i = lines.size();
        while (i > 0 && LineName(lines[i - 1]) != name)
            i--;
        if (i > 0) {
            std::string &old = lines[i - 1];
            bool cr = !old.empty() && old.back() == '\r';
            old = line + LineComment(cr ? old.substr(0, old.size() - 1) : old) + (cr ? "\r" : "");
        } else {
            lines.push_back(line);
        }
    }
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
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

// What this game changed since it read the file, as "name", "value" pairs.
static std::vector<std::pair<std::string, std::string>> Changes(const I_GameOptions &start,
                                                                const I_GameOptions &now)
{
    std::vector<std::pair<std::string, std::string>> changes;
    const struct {
        const char *name;
        int before, after;
    } options[] = {
        {"speed", start.speed, now.speed},    {"sound", start.sound, now.sound},
        {"music", start.music, now.music},    {"blend", start.blend, now.blend},
        {"volume", start.volume, now.volume},
    };
    for (const auto &o : options)
        if (o.after >= 0 && o.after != o.before)
            changes.push_back({o.name, std::to_string(o.after)});
    // Full screen as the player left it; --fullscreen or --window alone
    // changes nothing in the file.
    if (i_fullscreen != startfullscreen)
        changes.push_back({"fullscreen", i_fullscreen ? "1" : "0"});
    for (int b = 0; b < 18; b++)
        if (KeyList(b) != startkeys[b])
            changes.push_back({KeySetting(b), KeyList(b)});
    return changes;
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
        "  --playback FILE   play a replay script in the window (Escape quits, Pause pauses);\n"
        "                    FILE may be a link made by --share, or by the page's Share\n"
        "  --share DEMO      print a link to the page that plays the demo in DEMO (with\n"
        "                    DEMO.wks, or the --resume FILE, for a demo of a resumed\n"
        "                    game), its size on standard error, and exit\n"
        "  --share-base URL  the page's address for --share (default\n"
        "                    http://127.0.0.1:8000/wirekeep.html, as ./play.sh --web serves it)\n"
        "  --new             start at the title without CONTINUE; the kept game stays\n"
        "                    until NEW GAME replaces it (it is then kept as resume.prev.wks)\n"
        "  --resume FILE     go on at once with the game in FILE, which is only read: the\n"
        "                    game is kept in the usual place (with --playback: the\n"
        "                    snapshot a demo of a resumed game goes on from)\n"
        "\n"
        "A game in progress is kept when it ends, however it ends, and at every wave's\n"
        "start; the next start offers it on the title as CONTINUE (START or A goes on).\n"
        "Quit to Main Menu keeps it too; a lost game is forgotten. With --record the\n"
        "title offers no CONTINUE, so that the demo starts as a replay does.\n"
        "\n"
        "Files:\n"
        "  $XDG_CONFIG_HOME/wirekeep/wirekeep.ini  settings (default ~/.config/...)\n"
        "  $XDG_PICTURES_DIR/wirekeep_DATE_TIME.png  screenshots (F12), else the current folder\n"
        "  $XDG_STATE_HOME/wirekeep/resume.wks  the kept game (default ~/.local/state/...);\n"
        "    resume.prev.wks beside it: the one a NEW GAME replaced; resume.wks.bad: one\n"
        "    that could not be read, set aside\n"
        "\n"
        "Environment:\n"
        "  WIREKEEP_SCALE    the window's scale, as --scale\n"
        "  WIREKEEP_DATA     the folder of the sound files\n"
        "  WIREKEEP_DEBUG    report frames a second and the final state on standard error\n"
        "  SDL_VIDEODRIVER, SDL_AUDIODRIVER   SDL's drivers (dummy: none)\n"
        "  SDL12COMPAT_SCALE_METHOD, SDL12COMPAT_SYNC_TO_VBLANK   see docs/DESKTOP.md\n");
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
    std::string link, why = ShareDemo(demo, i_resumearg, base, link);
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
    for (int b = 0; b < 18; b++)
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
            if (!ParseInt(v, 1, 1000, clscale))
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
        } else if (a == "--resume") {
            // Named from where the game was started, before it moves to
            // its sound files.
            i_resumearg = I_AbsolutePath(value());
        } else {
            BadUsage("unknown option '" + a + "'");
        }
    }
    if (i_newgame && !i_resumearg.empty())
        BadUsage("--new and --resume cannot go together");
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
        if (ParseInt(e, 1, 1000, v))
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
        I_Settings s = i_settings;
        s.game = now;
        s.fullscreen = i_fullscreen != startfullscreen ? i_fullscreen : i_settings.fullscreen;
        text = SettingsText(s);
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
