// wirekeep-soundcheck-test SCRATCHDIR
//
// Feeds the sound checker good and deliberately broken audio, in memory and
// through real WAV and Ogg Vorbis files, and requires it to tell them apart.
#include "check.h"
#include "ogg.h"
#include "wav.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace sc = wirekeep::soundcheck;
namespace sg = wirekeep::soundgen;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Counts failed expectations across the whole run; main turns the count into the exit code.
int failures = 0;

// Prints one line per expectation and appends the verdict's first problem, if any, so each reject
// shows its reason. The file I/O checks pass an empty Verdict because only the ok flag matters
// there.
void expect(bool ok, const std::string &what, const sc::Verdict &v)
{
    std::printf("%-4s %s", ok ? "ok" : "FAIL", what.c_str());
    if (!v.problems.empty())
        std::printf("  [%s]", v.problems.front().c_str());
    std::printf("\n");
    if (!ok)
        ++failures;
}

void expectPass(const std::string &what, const sc::Verdict &v)
{
    expect(v.ok(), what, v);
}
void expectReject(const std::string &what, const sc::Verdict &v)
{
    expect(!v.ok(), what, v);
}

// A beep-like effect: a sine under a raised-cosine envelope (silent at both ends).
sc::Audio effect(double seconds, double amplitude, int rate = 22050, int channels = 1)
{
    sc::Audio a;
    a.channels = channels;
    a.rate = rate;
    a.bits = 16;
    a.format = 1;
    // Truncates to whole frames: 0.3 s at 22050 Hz gives 6615 frames.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Dividing by frames - 1 makes the last frame land exactly on a full cosine period, so
        // both the first and the last sample are zero.
        const double env = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) /
                                                static_cast<double>(frames - 1));
        const double s = amplitude * env * std::sin(2.0 * kPi * 660.0 * t);
        // Every channel gets the same sample, so stereo differs from mono only in layout.
        for (int c = 0; c < channels; ++c)
            a.samples.push_back(static_cast<float>(s));
    }
    return a;
}

// A stereo "track": 441 Hz (exactly 50 samples a period at 22050 Hz) under a
// 2 Hz swell, so a whole number of seconds loops without a seam.
sc::Audio track(std::size_t frames, double amplitude)
{
    sc::Audio a;
    a.channels = 2;
    a.rate = 22050;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 22050.0;
        const double s = amplitude * (0.6 + 0.4 * std::sin(2.0 * kPi * 2.0 * t)) *
                         std::sin(2.0 * kPi * 441.0 * t);
        a.samples.push_back(static_cast<float>(s));
        // The right channel is the left scaled by 0.8, so the two channels are never identical.
        a.samples.push_back(static_cast<float>(0.8 * s));
    }
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCRATCHDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // Each reject case below changes one property of a beep that would otherwise pass with these
    // limits.
    const sc::EffectLimits beep = sc::effectLimits("Beep.wav");

    // --- effects, in memory ---
    expectPass("a clean 0.3 s beep passes", sc::checkEffect(effect(0.3, 0.5), beep));
    expectReject("44100 Hz is refused", sc::checkEffect(effect(0.3, 0.5, 44100), beep));
    expectReject("stereo is refused", sc::checkEffect(effect(0.3, 0.5, 22050, 2), beep));
    {
        sc::Audio a = effect(0.3, 0.5);
        // Only the declared bit depth changes; the sample values stay as they are.
        a.bits = 8;
        expectReject("8-bit is refused", sc::checkEffect(a, beep));
    }
    expectReject("a 0.6 s beep is too long", sc::checkEffect(effect(0.6, 0.5), beep));
    expectReject("a 0.1 s beep is too short", sc::checkEffect(effect(0.1, 0.5), beep));
    expectReject("a near-silent beep is refused", sc::checkEffect(effect(0.3, 0.001), beep));
    {
        // Amplitude 1.5 is clamped to the 16-bit range of -1 to 32767/32768, flattening the wave
        // tops the way a clipped file would read back.
        sc::Audio a = effect(0.3, 1.5);
        for (float &s : a.samples)
            s = std::fmax(-1.0f, std::fmin(32767.0f / 32768.0f, s));
        expectReject("a clipped beep is refused", sc::checkEffect(a, beep));
    }
    {
        sc::Audio a = effect(0.3, 0.5);
        // 6615 samples become 4961 + 7 = 4968, which ends near 0.225 s while the envelope is still
        // close to half height.
        a.samples.resize(a.samples.size() * 3 / 4 + 7); // cut off mid-wave, loud
        expectReject("a beep cut off mid-note is refused", sc::checkEffect(a, beep));
    }
    expectReject("a click longer than 100 ms is refused",
                 sc::checkEffect(effect(0.12, 0.5), sc::effectLimits("Click.wav")));

    // --- music, in memory ---
    const std::size_t loop = 31 * 22050; // whole periods of both the tone and the swell
    // 683550 frames hold 13671 periods of the 441 Hz tone and 62 periods of the 2 Hz swell, so the
    // last frame leads straight into the first.
    expectPass("a seamless 31 s loop passes", sc::checkTrack(track(loop, 0.3)));
    // Twelve extra frames break both periods, so the end no longer meets the start.
    expectReject("a loop cut mid-wave clicks at the seam", sc::checkTrack(track(loop + 12, 0.3)));
    expectReject("a 20 s loop is too short", sc::checkTrack(track(20 * 22050, 0.3)));
    expectReject("a near-silent loop is refused", sc::checkTrack(track(loop, 0.0005)));
    {
        sc::Audio a = track(loop, 0.3);
        // Indices count interleaved floats, so the stretch from 10 s to 11 s of stereo runs from
        // 10 × 22050 × 2 to 11 × 22050 × 2.
        for (std::size_t i = 10 * 22050 * 2; i < 11 * 22050 * 2; ++i)
            a.samples[i] = 0.0f;
        expectReject("a loop with a one second gap is refused", sc::checkTrack(a));
    }
    {
        // Amplitude 1.2 is clamped to ±1, flattening the loudest parts of the swell.
        sc::Audio a = track(loop, 1.2);
        for (float &s : a.samples)
            s = std::fmax(-1.0f, std::fmin(1.0f, s));
        expectReject("a clipped loop is refused", sc::checkTrack(a));
    }

    // --- balance between effects and music ---
    {
        // checkBalance returns bare problem strings, so they are wrapped in a Verdict to reuse the
        // pass and reject reporting.
        sc::Verdict v;
        // The quietest effect at -14.5 dB sits 5.5 dB above the loudest track at -20 dB. In the
        // second case the -18 dB effect is 2 dB below the -16 dB track.
        v.problems = sc::checkBalance({-12.0, -14.5}, {-20.0, -21.0}, sc::kBalanceMarginDb);
        expectPass("effects 5 dB over the music pass", v);
        v.problems = sc::checkBalance({-12.0, -18.0}, {-20.0, -16.0}, sc::kBalanceMarginDb);
        expectReject("an effect quieter than the music is refused", v);
    }

    // --- through real files ---
    std::string error;
    {
        const sc::Audio good = effect(0.3, 0.5);
        const std::string path = (dir / "good.wav").string();
        sc::Audio back;
        // The && skips the read when the write fails, so error holds the writer's message and the
        // description carries it.
        const bool io =
            sg::writeWav(path, good.samples, 1, 22050, error) && sc::loadWav(path, back, error);
        expect(io, "the file is written and read back" + (error.empty() ? "" : ": " + error),
               sc::Verdict{});
        expectPass("a written 16-bit WAV reads back and passes", sc::checkEffect(back, beep));
        // Compares the float count written with the count read back, so a lost or padded frame
        // shows up here.
        expect(back.samples.size() == good.samples.size(), "the WAV keeps every sample",
               sc::Verdict{});

        const std::string wrong = (dir / "wrong-rate.wav").string();
        const bool io2 =
            sg::writeWav(wrong, good.samples, 1, 44100, error) && sc::loadWav(wrong, back, error);
        expect(io2, "the file is written and read back" + (error.empty() ? "" : ": " + error),
               sc::Verdict{});
        expectReject("a written 44100 Hz WAV is refused", sc::checkEffect(back, beep));
    }
    // Both loops must keep their exact frame count through Vorbis, and the seam verdict must
    // survive encoding and decoding.
    for (const auto &[frames, seamless] : {std::pair{loop, true}, std::pair{loop + 12, false}}) {
        const sc::Audio a = track(frames, 0.3);
        const std::string path = (dir / (seamless ? "seamless.ogg" : "seam.ogg")).string();
        // Default options, including the default serial, are used for both files.
        sg::OggOptions options;
        sc::Audio back;
        const bool io = sg::writeOgg(path, a.samples, 2, 22050, options, error) &&
                        sc::loadOgg(path, back, error);
        expect(io, "the file is written and read back" + (error.empty() ? "" : ": " + error),
               sc::Verdict{});
        expect(back.frames() == a.frames(), "Vorbis keeps the exact loop length", sc::Verdict{});
        const sc::Verdict v = sc::checkTrack(back);
        if (seamless)
            expectPass("an encoded seamless loop passes", v);
        else
            expectReject("an encoded loop with a jump at the seam is refused", v);
    }

    // The scratch directory is removed before the summary, whether or not any test failed.
    std::filesystem::remove_all(dir);
    std::printf("%s\n", failures == 0 ? "all checker tests pass" : "checker tests FAILED");
    return failures == 0 ? 0 : 1;
}
