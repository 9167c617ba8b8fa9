// Writes 16-bit PCM RIFF/WAVE files.
#pragma once

#include <string>
#include <vector>

namespace wirekeep::soundgen {

// `samples` are interleaved, full scale at +-1.0; values beyond are limited.
// Returns false and fills `error` when the file cannot be written.
bool WriteWav(const std::string &path, const std::vector<float> &samples, int channels, int rate,
              std::string &error);

} // namespace wirekeep::soundgen
