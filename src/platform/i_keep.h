// A game kept between runs: where its file lives, reading it, writing it
// (in the background at a wave's start), setting a bad one aside. The bytes
// are the game's own kept game; this file only moves them.
#pragma once
#include <string>

// $XDG_STATE_HOME/wirekeep/kept.wks (~/.local/state/wirekeep/ when unset;
// the handheld's launcher points XDG_STATE_HOME into its own folder). Empty
// where no game can be kept (no HOME either).
std::string I_KeptGamePath();
// Whether two paths name the same file (both there, one inode).
bool I_SameFile(const std::string &a, const std::string &b);
// Claims the kept game for this process, until it ends: false when another
// game that is running holds it (both would write the one file). A claim
// that cannot be made at all (a folder that cannot be written) is no
// hindrance: the writes will say why. A claim made on the usual file takes
// over a game kept under the first releases' names (resume.wks).
bool I_ClaimKeptGame(const std::string &path);

extern bool i_newgame;            // --new: start at the title; the kept game stays
extern std::string i_continuearg; // --continue FILE, made absolute; empty when not given
                                  // (only read: the game goes on being kept in the usual place)

// Reads the kept game, at most maxbytes. "" with the bytes; else why not
// ("can't read PATH: reason"); missing is set when there is no file at all.
std::string I_ReadKeptGame(const std::string &path, size_t maxbytes, std::string &bytes,
                           bool &missing);
// Moves the kept game to aside, replacing what was there: a refused file
// kept for a look (PATH.bad), a game a new one replaced. "" or why not.
std::string I_SetAside(const std::string &path, const std::string &aside);
// Writes the game whole, making its folder first; a failure is printed and
// leaves the file before it. With background the write (and its flush to
// the disk) runs on a thread of its own, off the frame's deadline.
void I_KeepGame(const std::string &path, const std::string &bytes, bool background);
// Waits for a write in the background to end; false if any write failed,
// with the first failure's reason in *why when given.
bool I_FinishKeeping(std::string *why = nullptr);
// Removes the kept game: its game was lost or left.
void I_ForgetGame(const std::string &path);
// Set by the game: keeps the game in progress now, if there is one. A web
// page calls it when it is hidden or left, since a page is never told that
// it ends.
extern void (*i_keepnow)();
