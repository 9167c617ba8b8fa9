// A small oscillator-and-envelope synthesiser with a sixteenth-note sequencer,
// used to render Wirekeep's sound effects and music at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wirekeep::soundgen {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Pulse, Triangle, Saw, Sine, Noise };

// Everything that shapes one voice. Times are in seconds, levels are linear.
struct Instrument {
    Wave wave = Wave::Pulse;
    double duty = 0.5; // pulse width, Pulse only
    double volume = 1.0;
    double pan = 0.0;           // -1 left .. +1 right (stereo mixes only)
    double attack = 0.005;      // linear rise
    double decay = 0.1;         // exponential time constant towards sustain
    double sustain = 1.0;       // level held while the note is down
    double release = 0.05;      // linear fall to silence after the note ends
    double noiseMix = 0.0;      // share of white noise blended into the tone
    double pitchDrop = 0.0;     // semitones above the note at the onset ...
    double pitchTime = 0.02;    // ... falling with this time constant
    double vibratoDepth = 0.0;  // semitones
    double vibratoRate = 5.5;   // Hz
    double vibratoDelay = 0.15; // vibrato fades in after this
    double detuneCents = 0.0;   // a second, detuned oscillator when non-zero
    double lowpass = 0.0;       // two-pole low-pass cutoff in Hz, 0 = off
    double lowpassStart = 0.0;  // cutoff at the onset (filter sweep), 0 = none
    double lowpassTime = 0.1;   // time constant of the sweep
    double highpass = 0.0;      // 12 dB/octave high-pass cutoff in Hz, 0 = off
    double echoSend = 0.0;      // share sent to the mix's echo
};

// Deterministic white noise (xorshift32).
class Rng {
public:
    explicit Rng(std::uint32_t seed);
    double Next(); // uniform in [-1, 1]

private:
    std::uint32_t state_;
};

// Audio frames that notes are mixed into. A looping mix wraps whatever rings
// past its end back onto its start, so the buffer repeats without a seam.
class Mix {
public:
    Mix(int rate, int channels, std::size_t frames, bool loop, std::uint32_t seed);

    void AddNote(const Instrument &inst, double startSec, double lengthSec, double freqHz,
                 double velocity = 1.0, double panShift = 0.0);
    // Feedback echo fed by the instruments' echo sends (ping-pong in stereo).
    void AddEcho(double delaySec, double feedback, double wet);
    // Removes DC and sub-audio drift with a gentle high-pass.
    void RemoveDc(double cutoffHz);
    // Scales to the RMS target unless that would push the peak over the cap.
    void Normalize(double targetRmsDb, double peakCapDb);
    // Linear fade over the last `seconds` (one-shot sounds only).
    void FadeOut(double seconds);

    double MeasureRmsDb() const;
    double MeasurePeakDb() const;
    std::vector<float> Interleave() const;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    double seconds() const { return static_cast<double>(frames_) / rate_; }

private:
    int rate_;
    int channels_;
    std::size_t frames_;
    bool loop_;
    Rng rng_;
    std::vector<double> left_, right_, send_;
};

double midiToHz(double midi);
// "C4" is 60; accepts sharps and flats ("F#3", "Bb4"). Throws on bad text.
int ParseNote(std::string_view name);

struct Chord {
    int root = 0; // pitch class, 0 = C
    int third = 4;
    int fifth = 7;
    int seventh = 10;
};
// "Em", "C", "B7", "Bb", "Gm7", "Fmaj7", "Bdim". Throws on bad text.
Chord ParseChord(std::string_view name);

// Places notes on a grid of sixteenth notes (16 steps to a 4/4 bar).
//
// Melodies and chord patterns are written as space separated tokens
// "SYMBOL:STEPS", with an optional "'" (staccato) or "~" (legato) suffix.
// "." is a rest and "|" asserts that the phrase is on a bar line.
class Sequencer {
public:
    Sequencer(Mix &mix, double bpm);

    double stepSec() const { return 60.0 / bpm_ / 4.0; }

    void PlayNote(const Instrument &inst, double step, double lengthSteps, double midi,
                  double velocity = 1.0, double panShift = 0.0);
    // Symbols are note names: "G4:3 C5:3 Eb5:2 | ...".
    void PlayMelody(const Instrument &inst, int bar, std::string_view text, int transpose = 0,
                    double velocity = 1.0);
    // One bar over `chord`; symbols are chord degrees R, 3, 5, 7, each followed
    // by any number of '+' or '-' (octave up/down). Roots sit in the octave
    // starting at `lowestMidi`.
    void PlayChords(const Instrument &inst, int bar, std::string_view chord,
                    std::string_view pattern, int lowestMidi, double velocity = 1.0);
    // One character per sixteenth: 'X' accent, 'x' hit, 'o' ghost, '.' rest.
    void PlayDrums(const Instrument &inst, int bar, std::string_view pattern, double freqHz,
                   double lengthSteps, double velocity = 1.0);

private:
    Mix &mix_;
    double bpm_;
};

} // namespace wirekeep::soundgen
