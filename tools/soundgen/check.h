// Checks on the game's sound files: format, length, level, clipping and,
// for the looping music, the seam where the end runs into the start.
#pragma once

#include <string>
#include <vector>

namespace wirekeep::soundcheck {

struct Audio {
    int channels = 0;
    int rate = 0;
    int bits = 0;               // bits per sample as stored (WAV) or 0 (decoded Vorbis)
    int format = 0;             // WAV format tag (1 = PCM), 0 for Vorbis
    std::vector<float> samples; // interleaved, full scale at +-1.0

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

// Reads a RIFF/WAVE file. Any format is accepted for reading; 16-bit PCM
// samples are decoded, other formats leave `samples` empty.
bool LoadWav(const std::string &path, Audio &audio, std::string &error);
// Decodes an Ogg Vorbis file with libvorbisfile.
bool LoadOgg(const std::string &path, Audio &audio, std::string &error);

struct Figures {
    double seconds = 0.0;
    double peakDb = -999.0;
    double rmsDb = -999.0;
    std::size_t clipped = 0;    // samples at or beyond 16-bit full scale
    double quietestDb = -999.0; // quietest 250 ms window (music)
    double seamStep = 0.0;      // |last - first|, worst channel (music)
    double meanStep = 0.0;      // mean |x[i+1] - x[i]| on that channel
    double seamRatio = 0.0;     // seamStep / meanStep, worst channel
};

struct Verdict {
    Figures figures;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

struct EffectLimits {
    double minSeconds = 0.0;
    double maxSeconds = 0.0;
};

// The limits that apply to one of the game's effect files, by file name.
EffectLimits LookUpEffectLimits(const std::string &fileName);

// Effects: mono, 22050 Hz, 16-bit PCM, within the length limits, unclipped,
// clearly audible, starting and ending in silence.
Verdict CheckEffect(const Audio &audio, const EffectLimits &limits);

// Music: at least 30 s, unclipped, never dropping out, and seamless when looped.
Verdict CheckTrack(const Audio &audio);

// Every effect must be louder than the loudest music track by `marginDb`.
std::vector<std::string> CheckBalance(const std::vector<double> &effectRmsDb,
                                      const std::vector<double> &musicRmsDb, double marginDb);

constexpr double kMinTrackSeconds = 30.0;
constexpr double kMaxSeamRatio = 3.0;
constexpr double kBalanceMarginDb = 3.0;

} // namespace wirekeep::soundcheck
