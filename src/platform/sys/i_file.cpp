// Files read and written with care: regular files only, whole or not at all.

// File offsets, sizes and inode numbers of 64 bits on 32-bit ARM as well:
// there, without them, a folder on a disk that hands out 64-bit directory
// positions (ext4, and any folder a 32-bit program reads under qemu on a
// 64-bit machine) cannot be listed, and no stale temporary file is found.
// Not in the handheld's build against an old glibc (cmake/zig-cross.cmake).
#ifndef WIREKEEP_PLAIN_STAT
#define _FILE_OFFSET_BITS 64
#endif

#include "platform/i_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

std::string I_Printable(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

std::string I_AbsolutePath(const std::string &path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return path;
    return std::string(cwd) + "/" + path;
}

static std::string Why(int e)
{
    return e ? strerror(e) : "the write failed";
}

static std::string Folder(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

//
// In node (the replay tool built with emscripten) a file is opened through
// node's own, which emscripten asks without O_NONBLOCK: opening a pipe that
// nobody reads would wait for ever. Node is asked itself first, without
// waiting: NOBODY when path is such a pipe; else the descriptor node opened
// (or NOTHELD), which is held while the game's own open is made, so that a
// reader does not go between the two. Anywhere else nothing is held.
//
enum { NOBODY = -1, NOTHELD = -2 };
#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(int, NodeHoldWriter, (const char *path), {
    if (typeof process == 'undefined' || !process.versions || !process.versions.node)
        return -2;
    var fs = require('fs');
    try {
        return fs.openSync(UTF8ToString(path), fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
    } catch (e) {
        return e.code == 'ENXIO' ? -1 : -2;
    }
});
EM_JS(void, NodeRelease, (int fd), {
    if (fd >= 0)
        require('fs').closeSync(fd);
});
// clang-format on
#else
static int NodeHoldWriter(const char *)
{
    return NOTHELD;
}
static void NodeRelease(int)
{}
#endif

// What a name stands for, its symbolic links followed.
enum Kind { KIND_MISSING, KIND_REGULAR, KIND_FOLDER, KIND_DEVICE, KIND_PIPE, KIND_OTHER, KIND_BAD };

static Kind KindOf(const std::string &path, int &err)
{
    struct stat st;
    err = 0;
    if (stat(path.c_str(), &st) != 0) {
        err = errno;
        return errno == ENOENT ? KIND_MISSING : KIND_BAD;
    }
    if (S_ISREG(st.st_mode))
        return KIND_REGULAR;
    if (S_ISDIR(st.st_mode))
        return KIND_FOLDER;
    if (S_ISCHR(st.st_mode))
        return KIND_DEVICE;
    if (S_ISFIFO(st.st_mode))
        return KIND_PIPE;
    return KIND_OTHER;
}

//
// The file a symbolic link names, through any number of links, so that the
// new file replaces the link's target and the link stays. A name that is no
// link is its own target.
//
static std::string Target(const std::string &path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char buf[PATH_MAX];
        ssize_t n = readlink(at.c_str(), buf, sizeof(buf) - 1);
        if (n <= 0)
            return at;
        std::string link(buf, static_cast<size_t>(n));
        at = link[0] == '/' ? link : Folder(at) + "/" + link;
    }
    return at;
}

//
// A device or a pipe is written in place. A pipe that nobody reads would
// hold the writer up for ever; opened without waiting, it says so at once.
// The descriptor, or -1 with the reason in why.
//
static int OpenInPlace(const std::string &path, std::string &why)
{
    const int held = NodeHoldWriter(path.c_str());
    if (held == NOBODY) {
        why = path + " is a pipe that nobody reads";
        return -1;
    }
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int saved = errno;
    NodeRelease(held);
    errno = saved;
    if (fd < 0) {
        why = errno == ENXIO ? path + " is a pipe that nobody reads"
                             : "can't write " + path + ": " + strerror(errno);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Why path cannot be written in place or as a new file, or empty.
static std::string OutputKindProblem(const std::string &path, Kind kind, int err)
{
    switch (kind) {
    case KIND_FOLDER:
        return path + " is a folder";
    case KIND_OTHER:
        return path + " is neither a file nor a character device";
    case KIND_BAD:
        return "can't write " + path + ": " + strerror(err);
    default:
        return "";
    }
}

//
// A new, empty file beside target with a name of its own, with the mode of
// the file it is to replace, or the mode any new file would get (mkstemp
// makes it private). Its descriptor, or -1 with errno set.
//
static int OpenTemporary(const std::string &target, std::string &name)
{
    std::string base = target.substr(target.rfind('/') + 1);
    name = Folder(target) + "/." + base + ".XXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0)
        return -1;
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat old;
    if (stat(target.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    if (fchmod(fd, mode) != 0) {
        int saved = errno;
        close(fd);
        unlink(name.c_str());
        errno = saved;
        return -1;
    }
    return fd;
}

// Flushes a written file, or a folder's entries, to the disk.
static bool SyncFile(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    int saved = errno;
    close(fd);
    errno = ok ? 0 : saved;
    return ok;
}

//
// Commit: the temporary file, whole and on the disk, takes the target's
// name; the rename itself reaches the disk with the folder. On failure the
// temporary file goes and the reason is returned.
//
static std::string Commit(const std::string &name, const std::string &target,
                          const std::string &path)
{
    if (rename(name.c_str(), target.c_str()) == 0) {
        SyncFile(Folder(target));
        return "";
    }
    int saved = errno;
    unlink(name.c_str());
    return "can't write " + path + ": " + Why(saved);
}

// Why a file of this mode is not read, or empty for a regular file.
static std::string NotRegular(const std::string &path, mode_t mode)
{
    if (S_ISDIR(mode))
        return path + " is not a regular file (a folder)";
    if (S_ISFIFO(mode))
        return path + " is not a regular file (a pipe)";
    if (!S_ISREG(mode))
        return path + " is not a regular file";
    return "";
}

//
// The name is looked at before it is opened: opening a pipe to read waits
// for a writer wherever the open cannot be told not to wait (node's files,
// through emscripten, drop O_NONBLOCK). What was opened is looked at again,
// as the name may have changed in between.
//
std::string I_CheckInput(const std::string &path)
{
    struct stat named;
    if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return NotRegular(path, named.st_mode);
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "can't read " + path + ": " + strerror(errno);
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0)
        why = "can't read " + path + ": " + strerror(errno);
    else
        why = NotRegular(path, st.st_mode);
    close(fd);
    return why;
}

static std::string SizeName(size_t bytes)
{
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string I_ReadInput(const std::string &path, size_t limit, std::string &text)
{
    text.clear();
    std::string why = I_CheckInput(path);
    if (!why.empty())
        return why;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "can't read " + path + ": " + strerror(errno);
    // Checked again on what was opened: the name may have changed since.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return path + " is not a regular file";
    }
    // One byte past the limit is read, so that a file that grew since the
    // stat is caught too.
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0 && text.size() <= limit)
        text.append(buf, static_cast<size_t>(n));
    int saved = errno;
    close(fd);
    if (n < 0) {
        text.clear();
        return "can't read " + path + ": " + strerror(saved);
    }
    if (text.size() > limit) {
        text.clear();
        return path + " is larger than " + SizeName(limit);
    }
    return "";
}

// The opening step every output shares: a device or a pipe is opened where
// it is; a file gets a new temporary beside it (*name), put in its place
// only when it is whole. -1, with the reason in why, when neither can be had.
static int OpenOutput(const std::string &path, bool &inplace, std::string &name, std::string &why)
{
    int err;
    Kind kind = KindOf(path, err);
    why = OutputKindProblem(path, kind, err);
    if (!why.empty())
        return -1;
    inplace = kind == KIND_DEVICE || kind == KIND_PIPE;
    if (inplace) {
        name = path;
        return OpenInPlace(path, why);
    }
    std::string target = Target(path);
    int fd = OpenTemporary(target, name);
    if (fd < 0)
        why = "can't write in the folder " + Folder(target) + ": " + strerror(errno);
    return fd;
}

std::string I_CheckOutput(const std::string &path)
{
    // Whether a new file can be made there is only known by making one.
    bool inplace;
    std::string name, why;
    int fd = OpenOutput(path, inplace, name, why);
    if (fd < 0)
        return why;
    close(fd);
    if (!inplace)
        unlink(name.c_str());
    return "";
}

std::string I_WriteOutput(const std::string &path,
                          const std::function<bool(const std::string &)> &write)
{
    bool inplace;
    std::string name, why;
    int fd = OpenOutput(path, inplace, name, why);
    if (fd < 0)
        return why;
    if (inplace) {
        // Held open while written, so that a pipe keeps its reader's end.
        errno = 0;
        bool ok = write(path);
        int saved = errno;
        close(fd);
        return ok ? "" : "can't write " + path + ": " + Why(saved);
    }
    bool ok = close(fd) == 0;
    errno = 0;
    ok = ok && write(name) && SyncFile(name);
    if (!ok) {
        int saved = errno;
        unlink(name.c_str());
        return "can't write " + path + ": " + Why(saved);
    }
    return Commit(name, Target(path), path);
}

bool I_WriteBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fflush(f) == 0 && ok;
    int saved = errno;
    ok = fclose(f) == 0 && ok;
    if (!ok && !errno)
        errno = saved;
    return ok;
}

std::string I_OpenStream(const std::string &path, I_Stream &s)
{
    s = I_Stream();
    s.path = path;
    std::string why;
    int fd = OpenOutput(path, s.device, s.name, why);
    if (fd < 0)
        return why;
    s.file = fdopen(fd, "wb");
    if (!s.file) {
        why = "can't write " + path + ": " + strerror(errno);
        close(fd);
        if (!s.device)
            unlink(s.name.c_str());
        return why;
    }
    return "";
}

bool I_StreamWrite(I_Stream &s, const std::string &bytes)
{
    if (!s.file || !s.error.empty())
        return false;
    errno = 0;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), s.file) == bytes.size();
    ok = fflush(s.file) == 0 && ok;
    if (!ok)
        s.error = "can't write " + s.path + ": " + Why(errno);
    return ok;
}

std::string I_CloseStream(I_Stream &s)
{
    if (!s.file)
        return s.error;
    errno = 0;
    bool ok = s.error.empty() && fflush(s.file) == 0;
    if (ok && !s.device)
        ok = fsync(fileno(s.file)) == 0;
    int saved = errno;
    ok = fclose(s.file) == 0 && ok;
    if (!ok && !saved)
        saved = errno;
    s.file = nullptr;
    if (!ok && s.error.empty())
        s.error = "can't write " + s.path + ": " + Why(saved);
    if (s.device)
        return s.error;
    if (!s.error.empty()) {
        unlink(s.name.c_str());
        return s.error;
    }
    s.error = Commit(s.name, Target(s.path), s.path);
    return s.error;
}

// How long before this program's start a temporary file must have been
// written last to be a killed write's; and that start, near enough: the
// time the library was loaded.
constexpr time_t STALESECONDS = 2;
static const timespec startedat = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}();

// Whether name is base's temporary name as OpenTemporary makes it.
static bool TemporaryName(const std::string &name, const std::string &base)
{
    const std::string head = "." + base + ".";
    if (name.size() != head.size() + 6 || name.compare(0, head.size(), head) != 0)
        return false;
    for (size_t i = head.size(); i < name.size(); i++) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::string I_RemoveStaleTemporaries(const std::string &path, int *removed)
{
    if (removed)
        *removed = 0;
    const std::string target = Target(path), folder = Folder(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    if (base.empty())
        return "";
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return errno == ENOENT ? "" : "can't look in the folder " + folder + ": " + strerror(errno);
    std::string why;
    const uid_t me = geteuid();
    while (const dirent *e = readdir(dir)) {
        const std::string name = e->d_name;
        if (!TemporaryName(name, base))
            continue;
        const std::string full = folder + "/" + name;
        struct stat st;
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me)
            continue;
        // Two seconds before the start, at least: a file's time is kept
        // more coarsely than the clock reads (to a tick, or two seconds on
        // some disks), and a demo another game records now is written again
        // every second.
        if (st.st_mtim.tv_sec >= startedat.tv_sec - STALESECONDS)
            continue;
        if (unlink(full.c_str()) == 0) {
            if (removed)
                ++*removed;
        } else if (why.empty() && errno != ENOENT) {
            why = "can't remove " + full + ": " + strerror(errno);
        }
    }
    closedir(dir);
    return why;
}

std::string I_MakeFolders(const std::string &path, unsigned mode)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), (mode_t)mode) != 0 && errno != EEXIST)
            return "can't make " + I_Printable(folder) + ": " + strerror(errno);
    }
    return "";
}

bool I_Missing(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) != 0 && errno == ENOENT;
}
