// A game kept between runs on the desktop and the handheld.

#include "platform/i_keep.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/i_file.h"

bool i_newgame;
std::string i_continuearg;
void (*i_keepnow)();

std::string I_KeptGamePath()
{
    const char *state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/wirekeep/kept.wks";
    const char *home = getenv("HOME");
    if (!home || home[0] != '/')
        return "";
    return std::string(home) + "/.local/state/wirekeep/kept.wks";
}

std::string I_ReadKeptGame(const std::string &path, size_t maxbytes, std::string &bytes,
                           bool &missing)
{
    missing = I_Missing(path);
    return I_ReadInput(path, maxbytes, bytes);
}

std::string I_SetAside(const std::string &path, const std::string &aside)
{
    if (rename(path.c_str(), aside.c_str()) != 0)
        return "can't rename " + I_Printable(path) + " to " + I_Printable(aside) + ": " +
               strerror(errno);
    return "";
}

bool I_SameFile(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The first releases kept the game as resume.wks, and the one a new game
// replaced as resume.prev.wks: a player's game under those names goes on
// under today's, where none is kept yet.
static void TakeOverOldNames(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (path.compare(slash + 1, std::string::npos, "kept.wks") != 0)
        return;
    const std::string folder = path.substr(0, slash + 1);
    static const char *const names[][2] = {{"resume.wks", "kept.wks"},
                                           {"resume.prev.wks", "kept.prev.wks"}};
    for (const auto &n : names) {
        std::string from = folder + n[0], to = folder + n[1];
        if (I_Missing(to) && !I_Missing(from) && rename(from.c_str(), to.c_str()) != 0)
            fprintf(stderr, "wirekeep: can't rename %s to %s: %s\n", I_Printable(from).c_str(),
                    I_Printable(to).c_str(), strerror(errno));
    }
}

//
// The claim is a lock on PATH.lock, held by an open descriptor until the
// process ends (the system lets go of it however the process ends, a kill
// included). The lock file itself is never removed: removing it while
// another game waits would let a third one claim a new file of that name.
//
bool I_ClaimKeptGame(const std::string &path)
{
    static std::string claimed; // a process claims its file once
    if (path == claimed)
        return true;
    if (!I_MakeFolders(path, 0700).empty())
        return true;
    std::string lock = path + ".lock";
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claimed = path;
        TakeOverOldNames(path);
        return true; // held until exit
    }
    close(fd);
    return errno != EWOULDBLOCK;
}

static std::atomic<bool> keptall{true};
static std::string firstfailure; // written before keptall turns false, read after a join

static void Keep(const std::string &path, const std::string &bytes)
{
    std::string why = I_MakeFolders(path, 0700);
    if (why.empty())
        why =
            I_WriteOutput(path, [&](const std::string &name) { return I_WriteBytes(name, bytes); });
    if (!why.empty()) {
        fprintf(stderr, "wirekeep: the game was not kept: %s\n", why.c_str());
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
    I_FinishKeeping();
    if (background)
        writer = std::thread(Keep, path, bytes);
    else
        Keep(path, bytes);
}

void I_ForgetGame(const std::string &path)
{
    I_FinishKeeping();
    if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT)
        fprintf(stderr, "wirekeep: can't remove %s: %s\n", I_Printable(path).c_str(),
                strerror(errno));
}
