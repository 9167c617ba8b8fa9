// A game shared as a link: the presses of a demo (and the kept game a demo of
// a continued game goes on from), compressed into the fragment of a link to
// the page, the part after '#' that browsers never send to a server:
//
//   BASE#wk1.DATA
//
// "wk1" names the link's form; DATA is base64url (no padding) of the
// deflated bytes' length (a varint), a check of that length (the low byte
// of its CRC-32, so that a link cut short is told from a damaged one) and
// the deflated bytes. Deflated, the
// game is: "WKD", the form (1), flags (1: a kept game follows), how many
// options and each option plus one (0: not given), the kept game's checksum
// when there is one, the number of lines of polls, the distinct sets of
// buttons (their count, then each as three bytes), each line's set by its
// number, each line's count of polls, the kept game's length and bytes, and
// a CRC-32 of everything before it. Numbers are varints (seven bits a
// byte, low first). The counts and sets lie apart so that each compresses
// on its own.
//
// The link holds what plays, not the demo's text: comments are left out.
#pragma once
#include <cstdint>
#include <string>

#include "port/script.h"

constexpr int SHAREFORM = 1;
// The most bytes a link's game may inflate to: a script of 16 MB as three
// bytes a line, and a kept game.
constexpr size_t MAXSHAREDBYTES = 24u << 20;

// The page a link opens when no other is named: the one ./play.sh --web serves.
extern const char *const DEFAULTSHAREBASE;

// The link of a game: base (its own fragment dropped) and the game's bytes.
std::string ShareLink(const std::string &base, const Script &script, const std::string &kept);

// Reads a link back into its script and kept game (empty for a game that
// starts new). Empty, or why not, in words for a player: a foreign link, one
// from a later form, one cut short or one damaged.
std::string ReadLink(const std::string &link, Script &script, std::string &kept);

// Whether an argument given where a demo's file goes is meant as a link.
bool IsLink(const std::string &arg);

// The link of a demo's text and, for a demo of a continued game, the kept game
// it goes on from. Empty, or why not: a script that does not parse, a
// kept game missing or not the one the demo names.
std::string ShareText(const std::string &text, const std::string &kept, const std::string &base,
                      std::string &link);
// The same for a demo's file: its kept game read from keptgamepath, or from
// DEMO.wks beside it (as --record writes it) when that is empty.
std::string ShareDemo(const std::string &demopath, const std::string &keptgamepath,
                      const std::string &base, std::string &link);
