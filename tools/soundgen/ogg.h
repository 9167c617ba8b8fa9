// Encodes Ogg Vorbis files with libvorbisenc.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wirekeep::soundgen {

struct OggOptions {
    float quality = 0.4f;              // libvorbisenc VBR quality, -0.1 .. 1.0
    std::uint32_t serial = 0x574B0001; // fixed stream serial keeps the output reproducible
    std::vector<std::pair<std::string, std::string>> comments;
};

// `samples` are interleaved floats, full scale at +-1.0.
bool WriteOgg(const std::string &path, const std::vector<float> &samples, int channels, int rate,
              const OggOptions &options, std::string &error);

} // namespace wirekeep::soundgen
