/*
 * Encodes interleaved float samples as a 16-bit PCM WAVE file. WriteWav checks the layout, builds
 * the 44-byte header and all sample data in memory with the little-endian helpers, then writes the
 * buffer in one call.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace wirekeep::soundgen {

namespace {

// Emits the low 16 bits low byte first, as WAVE fields are little-endian.
void Put16(std::vector<unsigned char> &out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Low half goes first, so the four bytes come out little-endian overall.
void Put32(std::vector<unsigned char> &out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies exactly four characters, never the terminator.
void PutTag(std::vector<unsigned char> &out, const char *tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool WriteWav(const std::string &path, const std::vector<float> &samples, int channels, int rate,
              std::string &error)
{
    // Samples must split into whole frames; five samples with two channels fail.
    if (channels < 1 || rate < 1 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        error = "bad audio layout for " + path;
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);

    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts every byte after this field and the tag: 36 header bytes plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16); // chunk size
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint32_t>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    // For 44100 Hz stereo, blockAlign is 4, giving 176400.
    Put32(out, static_cast<std::uint32_t>(rate) * blockAlign); // bytes per second
    Put16(out, blockAlign);
    Put16(out, 16); // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // 1.0 maps to 32767 and -1.0 to -32767; the clamp limits 2.0 to 32767.
        const double scaled = std::round(static_cast<double>(s) * 32767.0);
        const auto v = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
        Put16(out, static_cast<std::uint16_t>(v));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(out.data()),
               static_cast<std::streamsize>(out.size()));
    // Catches a failed open as well as a failed write.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace wirekeep::soundgen
