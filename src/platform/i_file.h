// Files the game and its tools read and write. A written file is whole or
// not there at all, and every failure is named with its reason: settings,
// demos, screenshots, saved games and the replay tool's outputs all go
// through I_WriteOutput or, written as the game goes, an I_Stream. Every
// file read is checked to be a regular file first, so that a pipe never
// holds the game up and a device never feeds it without end.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

// The text with every byte outside printable ASCII, and the backslash,
// written as \xNN: names and lines from files are echoed through this.
std::string I_Printable(const std::string &s);

// path made absolute from the working folder, so that it still names the
// same file after the game has moved to its sound files.
std::string I_AbsolutePath(const std::string &path);

// Whether path is a regular file that can be read, found out without
// reading it or waiting on it. Empty when it is, else why not, naming the
// file ("PATH is a pipe, not a file", "can't read PATH: No such file...").
std::string I_CheckInput(const std::string &path);

// Reads a whole regular file of at most limit bytes into text. Empty on
// success, else why not (as I_CheckInput, or "PATH is larger than N bytes").
std::string I_ReadInput(const std::string &path, size_t limit, std::string &text);

// Whether path can be written: a character device (such as /dev/null) or a
// pipe that someone reads is written in place; a symbolic link is followed
// to the file it names; anything else needs a folder that takes a new file.
// Empty when it can, else why not.
std::string I_CheckOutput(const std::string &path);

// Writes path through write(name), which writes the file called name and
// says whether every write and the close succeeded. A regular file is
// written under a temporary name in the same folder, flushed to the disk and
// renamed into place, so it is never left half written and the old file
// survives any failure; it keeps the old file's mode, and a symbolic link
// keeps pointing at it. A device is written directly. Empty on success,
// else why not ("can't write PATH: reason").
std::string I_WriteOutput(const std::string &path,
                          const std::function<bool(const std::string &)> &write);

//
// Removes what writes of path killed half way left behind: the temporary
// files beside it (beside the file a symbolic link names), ".NAME.XXXXXX"
// with NAME the file's own name and six letters or digits, and only those
// that are regular files of this user's, last written (two seconds and
// more) before this program started, so that the write of a game running
// now is never touched. For
// the program's own files, at its start. Empty when all went (or there were
// none), else the first failure with its reason; removed, when given, counts
// the files removed.
//
std::string I_RemoveStaleTemporaries(const std::string &path, int *removed = nullptr);

// Every folder on the way to the file's, made as needed with this mode
// (mkdir -p). Empty, or the first that could not be made and why.
std::string I_MakeFolders(const std::string &path, unsigned mode);
// Whether there is no file at the path (nothing there, or a symbolic link
// to nothing, which a write makes the file of), rather than one that
// cannot be read.
bool I_Missing(const std::string &path);

// A write function for I_WriteOutput that writes these bytes.
bool I_WriteBytes(const std::string &path, const std::string &bytes);

//
// A file written as the program goes, such as a demo: the same temporary
// file beside the target, written a piece at a time, and renamed into place
// only when I_CloseStream finds it whole. Until then the old file is
// untouched; a program killed half way leaves the temporary file, whole up
// to its last write.
//
struct I_Stream {
    std::string path; // the file it becomes, as named
    std::string name; // the file written now: the temporary one, or the device
    FILE *file = nullptr;
    bool device = false;
    std::string error; // the first failure, kept until the close
};

// Opens the stream; empty on success, else why not (nothing is left behind).
std::string I_OpenStream(const std::string &path, I_Stream &s);
// Appends the bytes and hands them to the system, so that they survive the
// program; false once anything has failed (s.error says why).
bool I_StreamWrite(I_Stream &s, const std::string &bytes);
// Flushes the file to the disk and renames it into place. Empty on success,
// else why not; after a failure the temporary file is removed and the old
// file is as it was.
std::string I_CloseStream(I_Stream &s);
