// A game kept between runs on the desktop and the handheld.

#include "platform/i_resume.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/i_file.h"

// Set only when the player names a kept game explicitly; when it is not empty it takes the place
// of every default path.
bool i_newgame;
std::string i_resumearg;
void (*i_keepnow)();

// A relative XDG_STATE_HOME is passed over, and a HOME that is unset or relative gives "", which
// I_KeepGame and I_ForgetGame take as nothing to keep or remove.
std::string I_KeptGamePath()
{
    if (!i_resumearg.empty())
        return i_resumearg;
    const char *state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/wirekeep/resume.wks";
    const char *home = getenv("HOME");
    if (!home || home[0] != '/')
        return "";
    return std::string(home) + "/.local/state/wirekeep/resume.wks";
}

std::string I_ReadKeptGame(const std::string &path, size_t maxbytes, std::string &bytes,
                           bool &missing)
{
    struct stat st;
    // lstat does not follow links, and missing is true only on ENOENT. A link whose target is
    // gone, or a file that cannot be read, is therefore not missing, though the read itself may
    // still fail.
    missing = lstat(path.c_str(), &st) != 0 && errno == ENOENT;
    return I_ReadInput(path, maxbytes, bytes);
}

std::string I_SetAside(const std::string &path, const std::string &aside)
{
    if (rename(path.c_str(), aside.c_str()) != 0)
        return "can't rename " + I_Printable(path) + " to " + I_Printable(aside) + ": " +
               strerror(errno);
    return "";
}

// Every folder on the way to the file's, made as needed (mkdir -p).
static std::string MakeFolders(const std::string &path)
{
    // Searching from index 1 skips the leading slash. For "/a/b/resume.wks" this makes "/a" and
    // then "/a/b", never the file's own name; folders that already exist are fine.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return "can't make " + I_Printable(folder) + ": " + strerror(errno);
    }
    return "";
}

static std::atomic<bool> keptall{true};
static std::string firstfailure; // written before keptall turns false, read after a join

static void Keep(const std::string &path, const std::string &bytes)
{
    std::string why = MakeFolders(path);
    if (why.empty())
        why =
            I_WriteOutput(path, [&](const std::string &name) { return I_WriteBytes(name, bytes); });
    if (!why.empty()) {
        fprintf(stderr, "wirekeep: the game was not kept: %s\n", why.c_str());
        // keptall is tested before it is cleared, so firstfailure holds the first reason of the
        // run and later failures are only printed.
        if (keptall)
            firstfailure = why;
        keptall = false;
    }
}

static std::thread writer;

bool I_FinishKeeping(std::string *why)
{
    if (writer.joinable())
        writer.join();
    if (!keptall && why)
        *why = firstfailure;
    return keptall;
}

void I_KeepGame(const std::string &path, const std::string &bytes, bool background)
{
    if (path.empty())
        return;
    // Waits for any earlier background write, so two writes never overlap and an older game cannot
    // land after a newer one.
    I_FinishKeeping();
    if (background)
        writer = std::thread(Keep, path, bytes);
    else
        Keep(path, bytes);
}

void I_ForgetGame(const std::string &path)
{
    I_FinishKeeping();
    // The write is joined first so it cannot bring the file back after the unlink; a file that was
    // never there is not an error.
    if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT)
        fprintf(stderr, "wirekeep: can't remove %s: %s\n", I_Printable(path).c_str(),
                strerror(errno));
}
