// The synthesiser itself: note names, bar lines, oscillator pitch, envelopes
// ending in silence, and that a looping mix is exactly what an endlessly
// repeated performance sounds like once it has settled.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "synth.h"

namespace sg = wirekeep::soundgen;

namespace {

// Frequency from rising zero crossings between `from` and `to` (mono samples).
double MeasureHz(const std::vector<float> &x, std::size_t from, std::size_t to, int rate)
{
    std::size_t first = 0, last = 0;
    int count = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            if (count == 0)
                first = i;
            last = i;
            ++count;
        }
    }
    if (count < 2)
        return 0.0;
    return (count - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

TEST(SynthNames, NoteNamesGiveMidiNumbers)
{
    // Accidentals may cross the octave's C: Cb4 is B3 and B#3 is C4.
    const struct {
        const char *name;
        int midi;
    } notes[] = {
        {"C4", 60}, {"A4", 69}, {"Bb3", 58}, {"F#5", 78}, {"Cb4", 59}, {"B#3", 60},
    };
    for (const auto &n : notes)
        EXPECT_EQ(sg::ParseNote(n.name), n.midi) << n.name;
}

TEST(SynthNames, ChordNamesGiveRootAndIntervals)
{
    const struct {
        const char *name;
        int root, third, fifth, seventh;
    } chords[] = {
        {"F#m", 6, 3, 7, 10},
        {"Bb7", 10, 4, 7, 10},
    };
    for (const auto &c : chords) {
        const sg::Chord chord = sg::ParseChord(c.name);
        EXPECT_EQ(chord.root, c.root) << c.name;
        EXPECT_EQ(chord.third, c.third) << c.name;
        EXPECT_EQ(chord.fifth, c.fifth) << c.name;
        EXPECT_EQ(chord.seventh, c.seventh) << c.name;
    }
}

TEST(SynthNames, BadNamesAreRefused)
{
    for (const char *name : {"H2", "C"})
        EXPECT_THROW(sg::ParseNote(name), std::invalid_argument) << name;
    EXPECT_THROW(sg::ParseChord("Exyz"), std::invalid_argument);
}

// A phrase that does not keep to the bar lines would shift every later bar of
// a track, so the sequencer refuses it instead of playing it.
TEST(SynthSequencer, PhrasesOffTheBarLinesAreRefused)
{
    sg::Mix mix(8000, 1, 8000, true, 1);
    sg::Sequencer seq(mix, 120.0);
    const sg::Instrument inst;
    const struct {
        const char *text, *why;
    } phrases[] = {
        {"C4:3 | D4:13", "a bar line inside a note"},
        {"C4:4 D4:4 E4:4", "a phrase that does not fill its bars"},
    };
    for (const auto &p : phrases)
        EXPECT_THROW(seq.PlayMelody(inst, 0, p.text), std::invalid_argument) << p.why;
    EXPECT_THROW(seq.PlayDrums(inst, 0, "x...x...", 100.0, 1.0), std::invalid_argument)
        << "a drum bar must have sixteen steps";
}

TEST(SynthOscillator, EveryWaveSoundsAtItsPitch)
{
    constexpr int kRate = 22050;
    const struct {
        sg::Wave wave;
        const char *name;
    } waves[] = {
        {sg::Wave::Sine, "sine"},
        {sg::Wave::Pulse, "pulse"},
        {sg::Wave::Saw, "saw"},
        {sg::Wave::Triangle, "triangle"},
    };
    for (const auto &w : waves) {
        sg::Mix mix(kRate, 1, kRate, false, 1);
        sg::Instrument inst;
        inst.wave = w.wave;
        inst.duty = 0.3;
        mix.AddNote(inst, 0.1, 0.5, sg::midiToHz(sg::ParseNote("A4")));
        const double hz = MeasureHz(mix.Interleave(), kRate / 5, kRate / 2, kRate);
        EXPECT_LT(std::fabs(hz - 440.0), 2.0) << w.name << " A4 measured at " << hz << " Hz";
    }
}

TEST(SynthEnvelope, NoteIsSilentBeforeItsOnsetAndAfterItsRelease)
{
    constexpr int kRate = 22050;
    sg::Mix mix(kRate, 1, kRate, false, 1);
    sg::Instrument inst;
    inst.attack = 0.01;
    inst.release = 0.05;
    mix.AddNote(inst, 0.2, 0.3, 330.0);
    const std::vector<float> x = mix.Interleave();
    const auto start = static_cast<std::size_t>(0.2 * kRate);
    const auto end = static_cast<std::size_t>((0.2 + 0.3 + 0.05) * kRate) + 2;
    std::size_t soundingOutside = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if ((i <= start || i >= end) && x[i] != 0.0f)
            ++soundingOutside;
    double loudest = 0.0;
    for (std::size_t i = start; i < end; ++i)
        loudest = std::fmax(loudest, std::fabs(x[i]));
    EXPECT_EQ(soundingOutside, 0u);
    EXPECT_GT(loudest, 0.5);
}

// The same notes rendered once into a looping mix and eight times in a row
// into a plain one, both with echo and DC blocking. Two notes run past the end
// of the loop, one by more than a period, so the loop has to wrap them.
struct SynthLoop : ::testing::Test {
    static constexpr int kRate = 8000;
    static constexpr double kPeriod = 0.5;
    static constexpr std::size_t kFrames = 4000;
    static constexpr int kRepeats = 8;
    // Settled: the sixth repeat, in interleaved stereo samples.
    static constexpr std::size_t kOffset = 6 * kFrames * 2;

    std::vector<float> loop, line;

    void SetUp() override
    {
        sg::Instrument pulse;
        pulse.duty = 0.25;
        pulse.pan = -0.6;
        pulse.release = 0.08;
        pulse.echoSend = 0.5;
        sg::Instrument saw;
        saw.wave = sg::Wave::Saw;
        saw.lowpass = 600.0;
        saw.lowpassStart = 3000.0;
        saw.pan = 0.5;
        saw.release = 0.2;
        saw.echoSend = 0.3;
        sg::Instrument tri;
        tri.wave = sg::Wave::Triangle;
        tri.vibratoDepth = 0.3;
        tri.release = 0.1;

        const struct {
            const sg::Instrument *inst;
            double start, length, hz;
        } hits[] = {
            {&pulse, 0.05, 0.1, 523.0},
            {&saw, 0.3, 0.35, 110.0},
            {&tri, 0.42, 0.7, 262.0},
            {&pulse, 0.45, 0.04, 784.0},
        };
        auto finish = [](sg::Mix &m) {
            m.AddEcho(0.07, 0.45, 0.6);
            m.RemoveDc(20.0);
        };

        sg::Mix looped(kRate, 2, kFrames, true, 7);
        for (const auto &h : hits)
            looped.AddNote(*h.inst, h.start, h.length, h.hz);
        finish(looped);
        loop = looped.Interleave();

        sg::Mix lined(kRate, 2, kFrames * kRepeats, false, 7);
        for (int r = 0; r < kRepeats; ++r)
            for (const auto &h : hits)
                lined.AddNote(*h.inst, h.start + r * kPeriod, h.length, h.hz);
        finish(lined);
        line = lined.Interleave();
    }
};

TEST_F(SynthLoop, LoopWithEchoMatchesAnEndlessRepetition)
{
    ASSERT_EQ(loop.size(), 2 * kFrames);
    ASSERT_GE(line.size(), kOffset + loop.size());
    double worst = 0.0, loudest = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        worst = std::fmax(worst, std::fabs(static_cast<double>(loop[i]) - line[kOffset + i]));
        loudest = std::fmax(loudest, std::fabs(loop[i]));
    }
    EXPECT_GT(loudest, 0.1);
    EXPECT_LT(worst, 1e-5);
}

TEST_F(SynthLoop, StepAcrossTheSeamIsTheStepTheRepetitionTakesThere)
{
    const double seam = std::fabs(static_cast<double>(loop[0]) - loop[loop.size() - 2]);
    const double across = std::fabs(static_cast<double>(line[kOffset]) - line[kOffset - 2]);
    EXPECT_LT(std::fabs(seam - across), 1e-5) << "seam " << seam << ", repetition " << across;
}

} // namespace
