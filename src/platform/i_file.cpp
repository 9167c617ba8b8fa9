// Files written whole or not at all.

#include "platform/i_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// An existing file that is neither a regular file nor a folder: a device,
// a pipe or a socket, written in place.
static bool IsDevice(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// A new, empty file beside path with a name of its own; its descriptor, or
// -1 with errno set.
static int MakeTemporary(const std::string &path, std::string &name)
{
    std::string base = path.substr(path.rfind('/') + 1);
    name = Folder(path) + "/." + base + ".XXXXXX";
    return mkstemp(name.data());
}

// Flushes a written file, or a folder's entries, to the disk.
static bool SyncFile(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    int saved = errno;
    close(fd);
    errno = ok ? 0 : saved;
    return ok;
}

std::string I_CheckOutput(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return path + " is a folder";
    if (IsDevice(path))
        return "";
    // Whether a new file can be made there is only known by making one.
    std::string name;
    int fd = MakeTemporary(path, name);
    if (fd < 0)
        return "can't write in the folder " + Folder(path) + ": " + strerror(errno);
    close(fd);
    unlink(name.c_str());
    return "";
}

std::string I_WriteOutput(const std::string &path,
                          const std::function<bool(const std::string &)> &write)
{
    if (IsDevice(path)) {
        errno = 0;
        return write(path) ? "" : "can't write " + path + ": " + Why(errno);
    }
    std::string name;
    int fd = MakeTemporary(path, name);
    if (fd < 0)
        return "can't write in the folder " + Folder(path) + ": " + strerror(errno);
    // mkstemp makes the file private; the output keeps the mode of the file
    // it replaces, or gets the mode any new file would.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat old;
    if (stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0;
    ok = close(fd) == 0 && ok;
    errno = 0;
    ok = ok && write(name) && SyncFile(name);
    int saved = errno;
    if (ok && rename(name.c_str(), path.c_str()) == 0) {
        // The rename itself reaches the disk with the folder.
        SyncFile(Folder(path));
        return "";
    }
    saved = ok ? errno : saved;
    unlink(name.c_str());
    return "can't write " + path + ": " + Why(saved);
}

bool I_WriteBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fflush(f) == 0 && ok;
    return fclose(f) == 0 && ok;
}
