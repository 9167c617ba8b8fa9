// Helpers for the tests that run the game or the replay tool as a player or
// the system would: a folder for each case, programs run through the shell
// or left running in the background, waiting on them, and a disk that fills
// up.
#pragma once

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "testutil.h"

// A fresh folder of its own for each case.
inline std::string CaseDir(const std::string &name)
{
    std::string dir = TempPath("files/" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::vector<std::string> Listing(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names in dir that look like a writer's temporary files.
inline std::vector<std::string> Temporaries(const std::string &dir)
{
    std::vector<std::string> left;
    for (const std::string &n : Listing(dir))
        if (n[0] == '.' || n.find(".tmp") != std::string::npos)
            left.push_back(n);
    return left;
}

//
// Runs fn in a child process whose files may grow to at most limit bytes (a
// disk that fills up), and hands back the string it returned.
//
inline std::string OnAFullDisk(rlim_t limit, const std::function<std::string()> &fn)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], 2); // what it says goes the same way
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        std::string r = fn();
        ssize_t n = write(pipefd[1], r.data(), r.size());
        _exit(n == (ssize_t)r.size() ? 0 : 1);
    }
    close(pipefd[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof(buf))) > 0;)
        out.append(buf, n);
    close(pipefd[0]);
    int status;
    waitpid(pid, &status, 0);
    return out;
}

struct Ran {
    int status; // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

inline int StatusOf(int rc)
{
    if (WIFSIGNALED(rc))
        return 128 + WTERMSIG(rc);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs a shell command in dir on SDL's dummy drivers.
inline Ran Shell(const std::string &dir, const std::string &cmd)
{
    std::string out = dir + ".out", err = dir + ".err";
    std::string line = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd +
                       " > " + out + " 2> " + err;
    int rc = std::system(line.c_str());
    Ran r = {StatusOf(rc), ReadFile(out), ReadFile(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// A program started in the background, its standard error in a file.
struct Background {
    pid_t pid = -1;
    std::string errpath;

    Background(const std::string &dir, const std::string &cmd, const std::string &name = "")
    {
        errpath = dir + name + ".err";
        // The constructor returns once the child runs the command: until
        // then it is a copy of the test process, with whatever stop handler a
        // test before installed in it, which CatchesSigterm would see.
        int started[2];
        if (pipe2(started, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            std::string line = "cd '" + dir +
                               "' && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd +
                               " > /dev/null 2> " + errpath;
            execl("/bin/sh", "sh", "-c", line.c_str(), (char *)nullptr);
            _exit(127);
        }
        close(started[1]);
        char c;
        while (read(started[0], &c, 1) < 0 && errno == EINTR) {
        }
        close(started[0]);
    }
    // A case that failed before stopping it leaves nothing running.
    ~Background()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Sends sig and waits for the end: the status as Ran's, or -1 if it
    // did not end within a minute (it is then killed).
    int Stop(int sig)
    {
        kill(pid, sig);
        int rc = 0;
        for (int i = 0; i < 1200; i++) {
            if (waitpid(pid, &rc, WNOHANG) == pid) {
                pid = -1;
                return StatusOf(rc);
            }
            usleep(50000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &rc, 0);
        pid = -1;
        return -1;
    }
    std::string Err() { return ReadFile(errpath); }
};

// Waits (up to a minute) until what() holds.
inline bool WaitFor(const std::function<bool()> &what)
{
    for (int i = 0; i < 1200; i++) {
        if (what())
            return true;
        usleep(50000);
    }
    return false;
}

inline int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// Whether the process has its stop signal handler in place.
inline bool CatchesSigterm(pid_t pid)
{
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Makes path look ago seconds old, as a file a killed write left.
inline void SetOld(const std::string &path, time_t ago = 3600)
{
    const timespec times[2] = {{time(nullptr) - ago, 0}, {time(nullptr) - ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}
