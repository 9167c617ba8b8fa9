// Deflate (RFC 1951, raw: no zlib or gzip wrapper), written here so that a
// shared game's link is the same bytes from every build: the desktop, the
// handheld, the page and the node replay tool all compress with this one
// code, and any inflater (zlib, a browser's DecompressionStream) reads it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The bytes compressed: lazy matching over the whole 32 KB window, each block
// in the smaller of fixed and its own Huffman codes.
std::string Deflate(const std::string &in);

enum InflateResult {
    INFLATE_OK,
    INFLATE_CUT,     // the stream stops before its last block ends
    INFLATE_DAMAGED, // a code or length that no deflater writes
    INFLATE_TOOBIG,  // more than the most bytes asked for
};
// Decompresses a raw deflate stream into out, at most maxout bytes. Bytes
// after the last block are ignored.
InflateResult Inflate(const std::string &in, size_t maxout, std::string &out);

// CRC-32 (IEEE 802.3, as zlib and PNG have it).
uint32_t Crc32(const uint8_t *p, size_t n, uint32_t crc = 0);
