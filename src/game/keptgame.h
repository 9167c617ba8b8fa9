// A kept game of the whole game: every byte that carries from one frame to
// the next, so that a game can be written at the end of a frame and played
// on from there in another process, on another machine, with the same
// frames, sounds and state as if it had never stopped.
//
// The format, all numbers little-endian:
//   8 bytes   magic "WKSNAPSH"
//   u32       format version (KEPTGAMEVERSION)
//   u32       size of the whole kept game in bytes
//   ...       the game's fields, in the order of Fields() in keptgame.cpp,
//             each at its own width (u8, i8, u16, u32, i32), tables element
//             by element in the game's index order
//   u32       CRC-32 (IEEE) of every byte before it
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t KEPTGAMEVERSION = 1;
// The size of a kept game of this version; a reader takes no more than this.
extern const uint32_t KEPTGAMEBYTES;

// The game as it stands, as a kept game.
std::string WriteKeptGame();

// Puts the game into the state of a kept game. A kept game that is not whole,
// not of this version, or holds a value the game never holds is refused:
// false, with the reason in why, and the game as it was.
bool ReadKeptGame(const std::string &bytes, std::string &why);

// The frame counter of a kept game (its first field), without reading the
// rest; false when the bytes are too short to hold it.
bool KeptGameFrame(const std::string &bytes, uint32_t &frame);

// CRC-32 (IEEE 802.3, as zlib and PNG have it) of the bytes.
uint32_t KeptGameCRC(const std::string &bytes, size_t n);
// The checksum a whole kept game ends with, by which a demo names it: the
// CRC-32 of every byte before the last four.
uint32_t KeptGameChecksum(const std::string &kept);

// A field of the kept game as the reader checks it: its name as a refusal
// gives it ("rnd_seed", "mob[5].x", "map" for the whole table), where its
// first value lies from the kept game's start, the width of one value in
// bytes and how many there are, whether they are signed, the values the
// reader takes (lo to hi, clipped to the width: the width's whole range when
// any value is fine), and whether it is checked at all in the game as it
// stands (a mob or line effect that is not alive is not).
struct KeptGameField {
    std::string name;
    size_t offset;
    unsigned width;
    size_t count;
    bool sign;
    int64_t lo, hi;
    bool checked;
};
// Every field in the order of the format, for the game as it stands.
std::vector<KeptGameField> KeptGameFields();
