/*
 * Loads WAV and Ogg Vorbis files into an Audio of interleaved floats and judges them against the
 * game's rules. LoadWav walks the RIFF chunks by hand and decodes only 16-bit PCM, while LoadOgg
 * pulls float frames from libvorbisfile. Both loaders reset the Audio first and report failure
 * through the error string. CheckEffect and CheckTrack share MeasureLevels for length, peak, RMS
 * and clip count, then add their own tests and record each broken rule as one line of text in a
 * Verdict. CheckBalance works only on RMS figures already gathered, so callers run the per-file
 * checks first and pass it the rmsDb values.
 */
#include "check.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace wirekeep::soundcheck {

namespace {

// The largest positive 16-bit sample after dividing by 32768. A stored +32767 (0.99997) or -32768
// (-1.0) both reach this magnitude and count as clipped.
constexpr float kClipLevel = 32767.0f / 32768.0f;

// Assembles two bytes little-endian, as RIFF stores them. Bytes {0x10, 0x00} give 16.
std::uint32_t le16(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t le32(const unsigned char *p)
{
    // The low half comes from the first two bytes, so {0x44, 0xAC, 0, 0} gives 44100.
    return le16(p) | le16(p + 2) << 16;
}

double toDb(double linear)
{
    // Silence has no logarithm, so zero maps to -999, the same sentinel Figures starts with. A
    // peak of 0.5 gives about -6.02 dB.
    return linear > 0.0 ? 20.0 * std::log10(linear) : -999.0;
}

// All three values always go in as doubles, so ints passed here are promoted and the format must
// use %f-style conversions. Conversions beyond those the format names are ignored, and text longer
// than 255 characters is cut off.
std::string Format(const char *fmt, double a, double b = 0.0, double c = 0.0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Length, peak, RMS and clipping over all channels.
Figures MeasureLevels(const Audio &audio)
{
    Figures f;
    f.seconds = audio.seconds();
    double sumSq = 0.0, peak = 0.0;
    for (float s : audio.samples) {
        const double a = std::fabs(static_cast<double>(s));
        sumSq += a * a;
        peak = std::max(peak, a);
        // Counts samples, not frames, so a clipped stereo frame can add two.
        if (std::fabs(s) >= kClipLevel)
            ++f.clipped;
    }
    // Empty audio keeps the -999 levels rather than dividing by zero.
    if (!audio.samples.empty()) {
        f.peakDb = toDb(peak);
        f.rmsDb = toDb(std::sqrt(sumSq / static_cast<double>(audio.samples.size())));
    }
    return f;
}

} // namespace

bool LoadWav(const std::string &path, Audio &audio, std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // Reads the whole file into memory; every chunk offset below indexes this vector.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    // The 12-byte header is "RIFF", a size that is never checked, then "WAVE". Chunks start right
    // after it.
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        error = path + " is not a RIFF/WAVE file";
        return false;
    }
    // Reset first, so a file that has no fmt chunk leaves format, channels, rate and bits at zero
    // rather than keeping values from an earlier load.
    audio = Audio{};
    bool haveFormat = false;
    const unsigned char *data = nullptr;
    std::size_t dataSize = 0;
    int blockAlign = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                             bytes.begin() + static_cast<std::ptrdiff_t>(pos + 4));
        // Each chunk is a 4-byte id followed by a 32-bit little-endian body length.
        const std::size_t size = le32(&bytes[pos + 4]);
        const std::size_t body = pos + 8;
        // The loop keeps body within the file, so subtracting cannot wrap, whereas adding a huge
        // claimed size to body could.
        if (size > bytes.size() - body) {
            error = path + ": chunk '" + id + "' runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = path + ": short fmt chunk";
                return false;
            }
            // The fmt body lays out tag, channels, rate, byte rate and block align, then bits per
            // sample. The byte rate at offset 8 is skipped. When the file repeats a chunk, the
            // last fmt and the last data win.
            audio.format = static_cast<int>(le16(&bytes[body]));
            audio.channels = static_cast<int>(le16(&bytes[body + 2]));
            audio.rate = static_cast<int>(le32(&bytes[body + 4]));
            blockAlign = static_cast<int>(le16(&bytes[body + 12]));
            audio.bits = static_cast<int>(le16(&bytes[body + 14]));
            haveFormat = true;
        } else if (id == "data") {
            // Points into the vector, so it stays valid only while the bytes are alive within this
            // function.
            data = &bytes[body];
            dataSize = size;
        }
        // RIFF pads odd-length bodies to an even size. A trailing pad with no room for another
        // header simply ends the loop.
        pos = body + size + (size & 1);
    }
    if (!haveFormat || data == nullptr) {
        error = path + ": missing fmt or data chunk";
        return false;
    }
    // A data size that is not a whole number of blocks means truncated or misdescribed frames.
    if (audio.channels < 1 || blockAlign < 1 ||
        dataSize % static_cast<std::size_t>(blockAlign) != 0) {
        error = path + ": inconsistent fmt chunk";
        return false;
    }
    // Only interleaved 16-bit PCM is decoded. Any other layout returns true with samples empty,
    // and the checks then report "no samples".
    if (audio.format == 1 && audio.bits == 16 && blockAlign == 2 * audio.channels) {
        audio.samples.reserve(dataSize / 2);
        for (std::size_t i = 0; i + 1 < dataSize; i += 2) {
            const auto v = static_cast<std::int16_t>(le16(data + i));
            // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
            audio.samples.push_back(static_cast<float>(v) / 32768.0f);
        }
    }
    return true;
}

bool LoadOgg(const std::string &path, Audio &audio, std::string &error)
{
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = path + " is not an Ogg Vorbis file";
        return false;
    }
    // bits and format stay zero for Vorbis, so CheckEffect would flag an Ogg effect as not 16-bit
    // PCM.
    audio = Audio{};
    const vorbis_info *info = ov_info(&vf, -1);
    audio.channels = info->channels;
    audio.rate = static_cast<int>(info->rate);
    bool ok = true;
    int section = 0;
    for (;;) {
        float **pcm = nullptr;
        // Returns frames per channel, with pcm[c] holding channel c. Zero means end of stream and
        // a negative value means an error.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0)
            break;
        if (n < 0) {
            error = path + ": damaged Vorbis data";
            ok = false;
            break;
        }
        // A chained Ogg file can switch its layout between sections, which would corrupt the
        // interleaving below.
        const vorbis_info *now = ov_info(&vf, section);
        if (now->channels != audio.channels || now->rate != audio.rate) {
            error = path + ": stream format changes midway";
            ok = false;
            break;
        }
        // Interleaves frame by frame to match the WAV layout.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < audio.channels; ++c)
                audio.samples.push_back(pcm[c][i]);
    }
    // Runs on every path after a successful open. On failure, any samples already read stay in
    // audio.
    ov_clear(&vf);
    return ok;
}

EffectLimits LookUpEffectLimits(const std::string &fileName)
{
    if (fileName == "Click.wav")
        return {0.01, 0.1};
    if (fileName == "Beep.wav")
        return {0.15, 0.4};
    if (fileName == "Order.wav")
        return {0.2, 0.5};
    if (fileName == "Victory.wav")
        return {0.7, 2.0};
    // Only the exact, case-sensitive names above are known. Any other name throws instead of
    // getting default limits.
    throw std::invalid_argument("no limits for " + fileName);
}

Verdict CheckEffect(const Audio &audio, const EffectLimits &limits)
{
    Verdict v;
    // Format faults are recorded and checking goes on, so one verdict can list several problems.
    if (audio.format != 1 || audio.bits != 16)
        v.problems.push_back(
            Format("not 16-bit PCM (format tag %.0f, %.0f bits)", audio.format, audio.bits));
    if (audio.channels != 1)
        v.problems.push_back(Format("%.0f channels, want mono", audio.channels));
    if (audio.rate != 22050)
        v.problems.push_back(Format("%.0f Hz, want 22050 Hz", audio.rate));
    // Returning here leaves the figures at their defaults.
    if (audio.samples.empty()) {
        v.problems.push_back("no samples");
        return v;
    }
    v.figures = MeasureLevels(audio);
    const Figures &f = v.figures;
    // Both bounds are inclusive. For Click.wav, 0.045 s passes and 0.12 s fails.
    if (f.seconds < limits.minSeconds || f.seconds > limits.maxSeconds)
        v.problems.push_back(Format("%.3f s long, want %.3f to %.3f s", f.seconds,
                                    limits.minSeconds, limits.maxSeconds));
    if (f.clipped > 0)
        v.problems.push_back(Format("%.0f clipped samples", static_cast<double>(f.clipped)));
    // -30 dBFS RMS is the effect floor. Music gets a looser -35 floor in CheckTrack.
    if (f.rmsDb < -30.0)
        v.problems.push_back(Format("too quiet: RMS %.2f dBFS", f.rmsDb));
    // A sound that starts or stops on a large sample clicks.
    const double edge = std::max(std::fabs(audio.samples.front()), std::fabs(audio.samples.back()));
    // 0.01 of full scale is -40 dBFS, and only the very first and very last samples are tested.
    if (edge > 0.01)
        v.problems.push_back(Format("starts or ends abruptly (%.4f of full scale)", edge));
    return v;
}

Verdict CheckTrack(const Audio &audio)
{
    Verdict v;
    if (audio.channels != 1 && audio.channels != 2)
        v.problems.push_back(Format("%.0f channels, want mono or stereo", audio.channels));
    if (audio.rate != 22050 && audio.rate != 44100)
        v.problems.push_back(Format("%.0f Hz, want 22050 or 44100 Hz", audio.rate));
    // At least two frames are needed because the mean step below divides by frames - 1.
    const std::size_t frames = audio.frames();
    if (frames < 2 || audio.channels < 1) {
        v.problems.push_back("no samples");
        return v;
    }
    v.figures = MeasureLevels(audio);
    Figures &f = v.figures;
    if (f.seconds < kMinTrackSeconds)
        v.problems.push_back(
            Format("only %.2f s long, want at least %.0f s", f.seconds, kMinTrackSeconds));
    if (f.clipped > 0)
        v.problems.push_back(Format("%.0f clipped samples", static_cast<double>(f.clipped)));
    if (f.rmsDb < -35.0)
        v.problems.push_back(Format("too quiet: RMS %.2f dBFS", f.rmsDb));

    // Dropouts: the quietest quarter second anywhere in the loop.
    const auto ch = static_cast<std::size_t>(audio.channels);
    // A quarter second, capped at the whole track. At 44100 Hz that is 11025 frames per window.
    const std::size_t window = std::min(frames, static_cast<std::size_t>(audio.rate / 4));
    double quietest = 1e300;
    // Windows advance by half their length, so each one overlaps its neighbour by half;
    // 11025-frame windows start every 5512 frames. Samples after the last full window are left
    // out.
    for (std::size_t start = 0; start + window <= frames; start += window / 2) {
        double sumSq = 0.0;
        for (std::size_t i = start * ch; i < (start + window) * ch; ++i)
            sumSq += static_cast<double>(audio.samples[i]) * audio.samples[i];
        // Mean square over every channel in the window. The square root taken afterwards turns the
        // smallest one into an RMS level.
        quietest = std::min(quietest, sumSq / static_cast<double>(window * ch));
    }
    f.quietestDb = toDb(std::sqrt(quietest));
    if (f.quietestDb < -45.0)
        v.problems.push_back(Format("drops out: a quarter second at %.2f dBFS", f.quietestDb));

    // The seam: played in a loop, the last frame is followed by the first.
    // That step must look like any other step in the music.
    for (std::size_t c = 0; c < ch; ++c) {
        double total = 0.0;
        for (std::size_t i = 1; i < frames; ++i)
            total += std::fabs(static_cast<double>(audio.samples[i * ch + c]) -
                               audio.samples[(i - 1) * ch + c]);
        // The average absolute change between neighbouring frames on this channel.
        const double mean = total / static_cast<double>(frames - 1);
        // The step the player hears when the loop wraps from the last frame back to the first.
        const double seam =
            std::fabs(static_cast<double>(audio.samples[c]) - audio.samples[(frames - 1) * ch + c]);
        // A perfectly flat channel that still jumps at the seam gets a huge ratio; a flat channel
        // with no jump gets 0.
        const double ratio = mean > 0.0 ? seam / mean : (seam > 0.0 ? 1e9 : 0.0);
        // The first channel sets the starting values, and later channels replace them only with a
        // worse ratio. All three figures therefore describe the same channel.
        if (c == 0 || ratio > f.seamRatio) {
            f.seamRatio = ratio;
            f.seamStep = seam;
            f.meanStep = mean;
        }
    }
    // With a mean step of 0.02, a seam step of 0.07 gives a ratio of 3.5, which exceeds 3.0 and is
    // reported.
    if (f.seamRatio > kMaxSeamRatio)
        v.problems.push_back(Format("clicks at the loop seam: step %.5f is %.2f times the mean "
                                    "step %.5f",
                                    f.seamStep, f.seamRatio, f.meanStep));
    return v;
}

std::vector<std::string> CheckBalance(const std::vector<double> &effectRmsDb,
                                      const std::vector<double> &musicRmsDb, double marginDb)
{
    std::vector<std::string> problems;
    // With no music, there is nothing to compare against.
    if (musicRmsDb.empty())
        return problems;
    const double loudest = *std::max_element(musicRmsDb.begin(), musicRmsDb.end());
    // An effect exactly at the margin passes. With the loudest track at -20 dBFS and a 3 dB
    // margin, -17 passes and -18 fails.
    for (double e : effectRmsDb)
        if (e < loudest + marginDb)
            problems.push_back(Format("an effect at RMS %.2f dBFS would drown under music at "
                                      "%.2f dBFS (want %.1f dB above)",
                                      e, loudest, marginDb));
    return problems;
}

} // namespace wirekeep::soundcheck
