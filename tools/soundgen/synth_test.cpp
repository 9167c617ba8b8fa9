// wirekeep-synth-test
//
// Checks the synthesiser itself: note names, bar lines, oscillator pitch,
// envelopes ending in silence, and that a looping mix is exactly what an
// endlessly repeated performance sounds like once it has settled.
#include "synth.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace sg = wirekeep::soundgen;

namespace {

// Counts failed checks across the whole run; main turns it into the exit status.
int failures = 0;

void expect(bool ok, const std::string &what)
{
    std::printf("%-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

// Returns true only when `f` throws std::invalid_argument; false when it returns normally, and any
// other exception escapes to main.
template <typename F> bool throws(F &&f)
{
    try {
        f();
    } catch (const std::invalid_argument &) {
        return true;
    }
    return false;
}

// Frequency from rising zero crossings between `from` and `to` (mono samples).
double measureHz(const std::vector<float> &x, std::size_t from, std::size_t to, int rate)
{
    std::size_t first = 0, last = 0;
    int count = 0;
    // Starting at `from + 1` keeps `x[i - 1]` in range; the caller must keep `to` within
    // `x.size()`.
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
    // Periods are counted from the first rising crossing to the last, so partial cycles at either
    // end do not skew the result: 11 crossings 501 samples apart at 22050 Hz give 10 * 22050 /
    // 501, about 440 Hz.
    return (count - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

} // namespace

int main()
{
    // --- note and chord names ---
    expect(sg::parseNote("C4") == 60 && sg::parseNote("A4") == 69 && sg::parseNote("Bb3") == 58 &&
               sg::parseNote("F#5") == 78 && sg::parseNote("Cb4") == 59 &&
               sg::parseNote("B#3") == 60,
           "note names map to MIDI numbers");
    // "H2" uses an unknown letter and "C" has no octave number.
    expect(throws([] { sg::parseNote("H2"); }) && throws([] { sg::parseNote("C"); }) &&
               throws([] { sg::parseChord("Exyz"); }),
           "bad note and chord names are refused");
    {
        const sg::Chord c = sg::parseChord("F#m");
        const sg::Chord d = sg::parseChord("Bb7");
        expect(c.root == 6 && c.third == 3 && c.fifth == 7 && d.root == 10 && d.third == 4 &&
                   d.seventh == 10,
               "chord names give root and intervals");
    }
    {
        // One second at 8000 Hz; at 120 bpm a step is 0.125 s, so a bar is 16 steps or 2 s.
        sg::Mix mix(8000, 1, 8000, true, 1);
        sg::Sequencer seq(mix, 120.0);
        const sg::Instrument inst;
        // The bar line falls after 3 steps, not on a multiple of 16.
        expect(throws([&] { seq.melody(inst, 0, "C4:3 | D4:13"); }),
               "a bar line inside a note is refused");
        // 4 + 4 + 4 = 12 steps leaves the bar 4 short of 16.
        expect(throws([&] { seq.melody(inst, 0, "C4:4 D4:4 E4:4"); }),
               "a phrase that does not fill its bars is refused");
        // The pattern has 8 characters where a bar needs 16.
        expect(throws([&] { seq.drum(inst, 0, "x...x...", 100.0, 1.0); }),
               "a drum bar must have sixteen steps");
    }

    // --- pitch of every oscillator ---
    constexpr int kRate = 22050;
    for (const auto &[wave, name] :
         {std::pair{sg::Wave::Sine, "sine"}, std::pair{sg::Wave::Pulse, "pulse"},
          std::pair{sg::Wave::Saw, "saw"}, std::pair{sg::Wave::Triangle, "triangle"}}) {
        sg::Mix mix(kRate, 1, kRate, false, 1);
        sg::Instrument inst;
        inst.wave = wave;
        inst.duty = 0.3;
        mix.addNote(inst, 0.1, 0.5, sg::midiToHz(sg::parseNote("A4")));
        const std::vector<float> x = mix.interleaved();
        // The window 4410..11025 (0.2 s to 0.5 s) sits inside the note's 0.1 s to 0.6 s, clear of
        // attack and release; the mix is mono, so sample index equals frame.
        const double hz = measureHz(x, kRate / 5, kRate / 2, kRate);
        expect(std::fabs(hz - 440.0) < 2.0,
               std::string(name) + " A4 sounds at 440 Hz (measured " + std::to_string(hz) + ")");
    }

    // --- envelopes start and end in silence ---
    {
        sg::Mix mix(kRate, 1, kRate, false, 1);
        sg::Instrument inst;
        inst.attack = 0.01;
        inst.release = 0.05;
        mix.addNote(inst, 0.2, 0.3, 330.0);
        const std::vector<float> x = mix.interleaved();
        const auto start = static_cast<std::size_t>(0.2 * kRate);
        // The note rings until 0.2 + 0.3 + 0.05 = 0.55 s, frame 12127; the extra 2 frames allow
        // for rounding at the end of the release.
        const auto end = static_cast<std::size_t>((0.2 + 0.3 + 0.05) * kRate) + 2;
        bool silentOutside = true;
        // The onset frame itself is required to be silent too, because the comparison uses `<=`.
        for (std::size_t i = 0; i < x.size(); ++i)
            if ((i <= start || i >= end) && x[i] != 0.0f)
                silentOutside = false;
        double loudest = 0.0;
        for (std::size_t i = start; i < end; ++i)
            loudest = std::fmax(loudest, std::fabs(x[i]));
        // The peak above 0.5 shows the note really sounded, with default volume and sustain of 1.
        expect(silentOutside && loudest > 0.5,
               "a note is silent before its onset and after its release");
    }

    // --- a loop equals the settled middle of an endless repetition ---
    {
        // 0.5 s at 8000 Hz is 4000 frames, so kPeriod and kFrames describe the same loop length.
        constexpr int kLoopRate = 8000;
        constexpr double kPeriod = 0.5;
        constexpr std::size_t kFrames = 4000;
        constexpr int kRepeats = 8;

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

        struct Hit {
            const sg::Instrument *inst;
            double start, length, hz;
        };
        // Two notes run past the end of the loop, one by more than a period.
        const Hit hits[] = {{&pulse, 0.05, 0.1, 523.0},
                            {&saw, 0.3, 0.35, 110.0},
                            {&tri, 0.42, 0.7, 262.0},
                            {&pulse, 0.45, 0.04, 784.0}};

        // Both mixes get identical echo and DC removal, so they can differ only in how the loop
        // wraps.
        auto finish = [](sg::Mix &m) {
            m.echo(0.07, 0.45, 0.6);
            m.dcBlock(20.0);
        };
        sg::Mix loop(kLoopRate, 2, kFrames, true, 7);
        for (const Hit &h : hits)
            loop.addNote(*h.inst, h.start, h.length, h.hz);
        finish(loop);

        // Eight periods, 32000 frames, with every note shifted by a whole period each time.
        sg::Mix line(kLoopRate, 2, kFrames * kRepeats, false, 7);
        for (int r = 0; r < kRepeats; ++r)
            for (const Hit &h : hits)
                line.addNote(*h.inst, h.start + r * kPeriod, h.length, h.hz);
        finish(line);

        const std::vector<float> a = loop.interleaved();
        const std::vector<float> b = line.interleaved();
        // 6 * 4000 * 2 = 48000 interleaved samples: six periods in, the triangle's 1.22 s tail and
        // the echo's 0.45 feedback have had time to die down.
        const std::size_t offset = 6 * kFrames * 2; // settled: the sixth repeat
        double worst = 0.0, loudest = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            worst = std::fmax(worst, std::fabs(static_cast<double>(a[i]) - b[offset + i]));
            loudest = std::fmax(loudest, std::fabs(a[i]));
        }
        expect(loudest > 0.1 && worst < 1e-5,
               "a looping mix with echo matches an endless repetition (worst difference " +
                   std::to_string(worst) + ")");
        // In interleaved stereo, `a.size() - 2` is the last left sample, so this is the left
        // channel's jump from the loop's end back to its start.
        const double seam = std::fabs(static_cast<double>(a[0]) - a[a.size() - 2]);
        // The same left-channel jump, taken inside the repetition where the sixth period begins.
        const double across = std::fabs(static_cast<double>(b[offset]) - b[offset - 2]);
        expect(std::fabs(seam - across) < 1e-5,
               "the step across the seam is the step the repetition takes there");
    }

    std::printf("%s\n", failures == 0 ? "all synth tests pass" : "synth tests FAILED");
    // A nonzero exit status makes a build step that runs this test fail.
    return failures == 0 ? 0 : 1;
}
