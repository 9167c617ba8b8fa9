// A snapshot of the whole game: every byte that carries from one frame to
// the next, so that a game can be written at the end of a frame and played
// on from there in another process, on another machine, with the same
// frames, sounds and state as if it had never stopped.
//
// The format, all numbers little-endian:
//   8 bytes   magic "WKSNAPSH"
//   u32       format version (SNAPSHOTVERSION)
//   u32       size of the whole snapshot in bytes
//   ...       the game's fields, in the order of Fields() in snapshot.cpp,
//             each at its own width (u8, i8, u16, u32, i32), tables element
//             by element in the game's index order
//   u32       CRC-32 (IEEE) of every byte before it
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t SNAPSHOTVERSION = 1;
// The size of a snapshot of this version; a reader takes no more than this.
extern const uint32_t SNAPSHOTBYTES;

// The game as it stands, as a snapshot.
std::string WriteSnapshot();

// Puts the game into the state of a snapshot. A snapshot that is not whole,
// not of this version, or holds a value the game never holds is refused:
// false, with the reason in why, and the game as it was.
bool ReadSnapshot(const std::string &bytes, std::string &why);

// The frame counter of a snapshot (its first field), without reading the
// rest; false when the bytes are too short to hold it.
bool SnapshotFrame(const std::string &bytes, uint32_t &frame);

// CRC-32 (IEEE 802.3, as zlib and PNG have it) of the bytes.
uint32_t SnapshotCRC(const std::string &bytes, size_t n);
