// The sound checker, fed good and deliberately broken audio, in memory and
// through real WAV and Ogg Vorbis files: it has to tell them apart, and
// refuse each broken one for the fault it was given.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "ogg.h"
#include "wav.h"

namespace sc = wirekeep::soundcheck;
namespace sg = wirekeep::soundgen;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;
// Whole periods of both the tone and the swell of Track().
constexpr std::size_t kLoopFrames = 31 * kRate;

// A beep-like effect: a sine under a raised-cosine envelope (silent at both ends).
sc::Audio Effect(double seconds, double amplitude, int rate = kRate, int channels = 1)
{
    sc::Audio a;
    a.channels = channels;
    a.rate = rate;
    a.bits = 16;
    a.format = 1;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) /
                                                static_cast<double>(frames - 1));
        const double s = amplitude * env * std::sin(2.0 * kPi * 660.0 * t);
        for (int c = 0; c < channels; ++c)
            a.samples.push_back(static_cast<float>(s));
    }
    return a;
}

// A stereo "track": 441 Hz (exactly 50 samples a period at 22050 Hz) under a
// 2 Hz swell, so a whole number of seconds loops without a seam.
sc::Audio Track(std::size_t frames, double amplitude)
{
    sc::Audio a;
    a.channels = 2;
    a.rate = kRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double s = amplitude * (0.6 + 0.4 * std::sin(2.0 * kPi * 2.0 * t)) *
                         std::sin(2.0 * kPi * 441.0 * t);
        a.samples.push_back(static_cast<float>(s));
        a.samples.push_back(static_cast<float>(0.8 * s));
    }
    return a;
}

// Limits every sample to [lo, hi], as a converter that clips would.
sc::Audio Clip(sc::Audio a, float lo, float hi)
{
    for (float &s : a.samples)
        s = std::fmax(lo, std::fmin(hi, s));
    return a;
}

std::string Describe(const std::vector<std::string> &problems)
{
    std::string text;
    for (const std::string &p : problems)
        text += "\n  " + p;
    return problems.empty() ? "no problems" : "problems:" + text;
}

// True when some problem mentions `fault`: a broken sound must be refused for
// the fault it has, not by luck for another.
bool Mentions(const std::vector<std::string> &problems, const std::string &fault)
{
    for (const std::string &p : problems)
        if (p.find(fault) != std::string::npos)
            return true;
    return false;
}

// A case of a table: the audio, whether the checker must pass it, and if not,
// words the problem it finds must contain.
struct Case {
    const char *what;
    std::function<sc::Audio()> make;
    bool passes;
    const char *fault;
};

void ExpectVerdict(const Case &c, const sc::Verdict &v)
{
    if (c.passes) {
        EXPECT_TRUE(v.ok()) << c.what << ": " << Describe(v.problems);
    } else {
        EXPECT_FALSE(v.ok()) << c.what;
        EXPECT_TRUE(Mentions(v.problems, c.fault))
            << c.what << ": want \"" << c.fault << "\", " << Describe(v.problems);
    }
}

TEST(SoundCheckEffect, TellsGoodBeepsFromBrokenOnes)
{
    const Case cases[] = {
        {"a clean 0.3 s beep", [] { return Effect(0.3, 0.5); }, true, ""},
        {"44100 Hz", [] { return Effect(0.3, 0.5, 44100); }, false, "want 22050 Hz"},
        {"stereo", [] { return Effect(0.3, 0.5, kRate, 2); }, false, "want mono"},
        {"8-bit",
         [] {
             sc::Audio a = Effect(0.3, 0.5);
             a.bits = 8;
             return a;
         },
         false, "not 16-bit PCM"},
        {"a 0.6 s beep, too long", [] { return Effect(0.6, 0.5); }, false, "s long"},
        {"a 0.1 s beep, too short", [] { return Effect(0.1, 0.5); }, false, "s long"},
        {"a near-silent beep", [] { return Effect(0.3, 0.001); }, false, "too quiet"},
        {"a clipped beep", [] { return Clip(Effect(0.3, 1.5), -1.0f, 32767.0f / 32768.0f); }, false,
         "clipped samples"},
        {"a beep cut off mid-note",
         [] {
             sc::Audio a = Effect(0.3, 0.5);
             a.samples.resize(a.samples.size() * 3 / 4 + 7); // cut off mid-wave, loud
             return a;
         },
         false, "abruptly"},
    };
    const sc::EffectLimits beep = sc::LookUpEffectLimits("Beep.wav");
    for (const Case &c : cases)
        ExpectVerdict(c, sc::CheckEffect(c.make(), beep));
}

TEST(SoundCheckEffect, ClickLongerThanATenthOfASecondIsRefused)
{
    const sc::Verdict v = sc::CheckEffect(Effect(0.12, 0.5), sc::LookUpEffectLimits("Click.wav"));
    EXPECT_FALSE(v.ok());
    EXPECT_TRUE(Mentions(v.problems, "s long")) << Describe(v.problems);
}

TEST(SoundCheckTrack, TellsGoodLoopsFromBrokenOnes)
{
    const Case cases[] = {
        {"a seamless 31 s loop", [] { return Track(kLoopFrames, 0.3); }, true, ""},
        {"a loop cut mid-wave", [] { return Track(kLoopFrames + 12, 0.3); }, false,
         "clicks at the loop seam"},
        {"a 20 s loop, too short", [] { return Track(20 * kRate, 0.3); }, false, "s long"},
        {"a near-silent loop", [] { return Track(kLoopFrames, 0.0005); }, false, "too quiet"},
        {"a loop with a one second gap",
         [] {
             sc::Audio a = Track(kLoopFrames, 0.3);
             for (std::size_t i = 10 * kRate * 2; i < 11 * kRate * 2; ++i)
                 a.samples[i] = 0.0f;
             return a;
         },
         false, "drops out"},
        {"a clipped loop", [] { return Clip(Track(kLoopFrames, 1.2), -1.0f, 1.0f); }, false,
         "clipped samples"},
    };
    for (const Case &c : cases)
        ExpectVerdict(c, sc::CheckTrack(c.make()));
}

TEST(SoundCheckBalance, EffectsMustStandAboveTheMusic)
{
    const struct {
        const char *what;
        std::vector<double> effects, music;
        bool passes;
    } cases[] = {
        {"effects 5 dB over the music", {-12.0, -14.5}, {-20.0, -21.0}, true},
        {"an effect quieter than the music", {-12.0, -18.0}, {-20.0, -16.0}, false},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> problems =
            sc::CheckBalance(c.effects, c.music, sc::kBalanceMarginDb);
        if (c.passes) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << Describe(problems);
        } else {
            EXPECT_TRUE(Mentions(problems, "drown")) << c.what << ": " << Describe(problems);
        }
    }
}

// Writes real files with the generator's own writers and reads them back with
// the checker's readers, in a folder of this test's own.
struct SoundCheckFiles : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override
    {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "wirekeep-soundcheck-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }

    void TearDown() override
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

TEST_F(SoundCheckFiles, WavKeepsEverySampleAndItsRate)
{
    const struct {
        int rate;
        const char *file;
        bool passes;
    } cases[] = {
        {kRate, "good.wav", true},
        {44100, "wrong-rate.wav", false},
    };
    const sc::Audio good = Effect(0.3, 0.5);
    for (const auto &c : cases) {
        const std::string path = (dir / c.file).string();
        std::string error;
        sc::Audio back;
        ASSERT_TRUE(sg::WriteWav(path, good.samples, 1, c.rate, error)) << error;
        ASSERT_TRUE(sc::LoadWav(path, back, error)) << error;
        EXPECT_EQ(back.rate, c.rate) << c.file;
        EXPECT_EQ(back.samples.size(), good.samples.size()) << c.file;
        ExpectVerdict({c.file, nullptr, c.passes, "want 22050 Hz"},
                      sc::CheckEffect(back, sc::LookUpEffectLimits("Beep.wav")));
    }
}

// Vorbis pads its last block; the checker must see the loop's exact length,
// and a jump at the seam must survive the encoding.
TEST_F(SoundCheckFiles, OggKeepsTheLoopLengthAndItsSeam)
{
    const struct {
        std::size_t frames;
        const char *file;
        bool passes;
    } cases[] = {
        {kLoopFrames, "seamless.ogg", true},
        {kLoopFrames + 12, "seam.ogg", false},
    };
    for (const auto &c : cases) {
        const sc::Audio a = Track(c.frames, 0.3);
        const std::string path = (dir / c.file).string();
        std::string error;
        sc::Audio back;
        ASSERT_TRUE(sg::WriteOgg(path, a.samples, 2, kRate, sg::OggOptions{}, error)) << error;
        ASSERT_TRUE(sc::LoadOgg(path, back, error)) << error;
        EXPECT_EQ(back.frames(), a.frames()) << c.file;
        ExpectVerdict({c.file, nullptr, c.passes, "clicks at the loop seam"}, sc::CheckTrack(back));
    }
}

} // namespace
