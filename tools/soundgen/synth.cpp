/*
 * Renders notes into double-precision mono or stereo buffers and turns text phrases into notes.
 * Mix owns left, right and echo-send buffers of fixed length, and AddNote synthesises one note
 * with oscillators, an envelope, pitch modulation and filters, then adds it in, wrapping past the
 * end when the mix loops. AddEcho reads the send buffer that AddNote fills, so it must run after
 * the notes; RemoveDc, Normalize and FadeOut reshape the buffers, and Interleave hands the result
 * to the encoders. Sequencer maps 16-step bars to seconds and drives AddNote from melody, chord
 * and drum text. One Rng per Mix feeds all noise, so a fixed seed repeats the output exactly.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace wirekeep::soundgen {

// xorshift never leaves a zero state: a zero seed would give silence where
// noise was asked for.
Rng::Rng(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u)
{}

// Xorshift step with shifts 13, 17 and 5, then a linear scale that maps state 0 to -1 and
// 4294967295 to +1. The state never becomes zero, so the result never reaches exactly -1.
double Rng::Next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 4294967295.0 * 2.0 - 1.0;
}

namespace {

// Band-limited step correction for the discontinuities of pulse and saw.
double polyBlep(double t, double dt)
{
    // dt is the phase advance per sample; at one cycle per sample or more there is no edge left to
    // smooth.
    if (dt >= 1.0)
        return 0.0;
    // Just after the jump, t is rescaled to 0..1 and the correction runs from -1 up to 0; for
    // example t = dt/2 gives 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap, t is rescaled to -1..0 and the correction rises from 0 to +1,
    // mirroring the other side of the step.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Per-voice state: phase stays in [0, 1) and advances by dt, in cycles per sample. Each Step
// returns the value for the phase before the advance.
struct Oscillator {
    double phase = 0.0;
    double held = 0.0; // current sample-and-hold value of the noise wave

    double Step(Wave wave, double duty, double dt, Rng &rng)
    {
        double out = 0.0;
        switch (wave) {
        case Wave::Pulse: {
            // The pulse is high while phase < duty. One correction smooths the edge at phase 0,
            // and a second, taken at the phase shifted by 1 - duty, smooths the edge at phase =
            // duty.
            out = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, dt) -
                  polyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
            // For duty 0.25 the raw wave averages 0.25 - 0.75 = -0.5, and subtracting 2 × 0.25 - 1
            // = -0.5 brings the mean back to zero.
            out -= 2.0 * duty - 1.0; // keep the wave centred whatever its width
            break;
        }
        case Wave::Saw:
            // A ramp from -1 to +1 across the cycle, with the correction applied at the drop back
            // to -1.
            out = 2.0 * phase - 1.0 - polyBlep(phase, dt);
            break;
        case Wave::Triangle: {
            double q = phase + 0.75; // starts at zero, rising
            q -= std::floor(q);
            // The wave reaches +1 at phase 0.25 and -1 at phase 0.75.
            out = 4.0 * std::fabs(q - 0.5) - 1.0;
            break;
        }
        case Wave::Sine:
            out = std::sin(2.0 * kPi * phase);
            break;
        case Wave::Noise:
            // The held value changes only at each wrap, so the note frequency sets how often the
            // noise steps. The first cycle outputs the initial 0.
            out = held;
            break;
        }
        phase += dt;
        if (phase >= 1.0) {
            // floor keeps the phase in [0, 1) even when dt exceeds a whole cycle.
            phase -= std::floor(phase);
            if (wave == Wave::Noise)
                held = rng.Next();
        }
        return out;
    }
};

// One-pole smoothing coefficient, with the cutoff clamped to 0.45 of the rate to stay below
// Nyquist. For example 1000 Hz at 22050 Hz gives 1 - exp(-0.285) ≈ 0.248.
double coefficient(double cutoffHz, double rate)
{
    const double fc = std::min(cutoffHz, 0.45 * rate);
    return 1.0 - std::exp(-2.0 * kPi * fc / rate);
}

// Second-order (12 dB/octave) Butterworth high-pass, RBJ biquad form. A
// one-pole filter is too gentle near Nyquist for bright cymbals.
struct HighPass {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    HighPass(double cutoffHz, double rate)
    {
        // Dividing by 2·sqrt(0.5) sets Q to 1/sqrt(2), the Butterworth value. Every coefficient is
        // divided by a0, so the difference equation below needs no a0 term.
        const double w0 = 2.0 * kPi * std::min(cutoffHz, 0.45 * rate) / rate;
        const double alpha = std::sin(w0) / (2.0 * std::sqrt(0.5));
        const double c = std::cos(w0);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + c) / 2.0 / a0;
        b1 = -(1.0 + c) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double operator()(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

double toDb(double linear)
{
    // Silence gives -999 rather than minus infinity, so printed figures stay finite.
    return linear > 0.0 ? 20.0 * std::log10(linear) : -999.0;
}

} // namespace

// right_ stays empty for mono, and send_ collects the echo feed that AddNote writes for AddEcho.
Mix::Mix(int rate, int channels, std::size_t frames, bool loop, std::uint32_t seed)
    : rate_(rate), channels_(channels), frames_(frames), loop_(loop), rng_(seed),
      left_(frames, 0.0), right_(channels == 2 ? frames : 0, 0.0), send_(frames, 0.0)
{
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("mono or stereo only");
    if (frames == 0)
        throw std::invalid_argument("empty mix");
}

void Mix::AddNote(const Instrument &in, double startSec, double lengthSec, double freqHz,
                  double velocity, double panShift)
{
    const double sr = rate_;
    // Gate, attack and decay are held to at least one sample and release to at least two, so the
    // divisions below never see zero.
    const double gate = std::max(lengthSec, 1.0 / sr);
    const double attack = std::max(in.attack, 1.0 / sr);
    const double decay = std::max(in.decay, 1.0 / sr);
    const double release = std::max(in.release, 2.0 / sr);
    // Covers gate plus release, rounded up, plus one frame. A 0.1 s gate with a 0.05 s release at
    // 22050 Hz gives ceil(3307.5) + 1 = 3309 frames.
    const auto total = static_cast<long long>(std::ceil((gate + release) * sr)) + 1;
    const long long start = std::llround(startSec * sr);

    // Attack rises linearly from 0 to 1, then the level decays exponentially toward sustain with
    // time constant decay. No point ends the decay stage; the gate closing does.
    auto held = [&](double t) {
        if (t < attack)
            return t / attack;
        return in.sustain + (1.0 - in.sustain) * std::exp(-(t - attack) / decay);
    };
    // The release starts from the level at gate close, not from sustain, so a short note that
    // closes during its attack releases from a lower level.
    const double gateLevel = held(gate);

    const double pan = std::clamp(in.pan + panShift, -1.0, 1.0);
    // Constant-power pan: -1 gives all left, 0 gives about 0.707 on each side, and +1 gives all
    // right. Mono puts the full level on the left buffer.
    const double gainL = channels_ == 2 ? std::cos((pan + 1.0) * kPi / 4.0) : 1.0;
    const double gainR = channels_ == 2 ? std::sin((pan + 1.0) * kPi / 4.0) : 0.0;
    const double level = in.volume * velocity;
    // Frequency ratio of the second oscillator; 10 cents gives 2^(10/1200) ≈ 1.0058.
    const double detune = std::exp2(in.detuneCents / 1200.0);
    const double lpFixed = in.lowpass > 0.0 ? coefficient(in.lowpass, sr) : 0.0;
    // The sweep runs only when both the final and the starting cutoff are set; the cutoff then
    // glides exponentially from lowpassStart toward lowpass with time constant lowpassTime.
    const bool sweep = in.lowpass > 0.0 && in.lowpassStart > 0.0;

    Oscillator a, b;
    double lp1 = 0.0, lp2 = 0.0;
    // When highpass is unset the filter is built at 1 Hz but never run.
    HighPass highPass(in.highpass > 0.0 ? in.highpass : 1.0, sr);
    const auto n = static_cast<long long>(frames_);

    for (long long k = 0; k < total; ++k) {
        const double t = static_cast<double>(k) / sr;
        double env;
        if (t < gate) {
            env = held(t);
        } else {
            const double r = (t - gate) / release;
            // Once the release has run its course, every later sample would be zero.
            if (r >= 1.0)
                break;
            env = gateLevel * (1.0 - r);
        }

        double semis = 0.0;
        // Adds pitchDrop semitones that decay with time constant pitchTime, so the note slides
        // into its pitch.
        if (in.pitchDrop != 0.0)
            semis += in.pitchDrop * std::exp(-t / in.pitchTime);
        // Vibrato starts after vibratoDelay and fades in linearly over 0.2 s to its full depth in
        // semitones.
        if (in.vibratoDepth > 0.0 && t > in.vibratoDelay) {
            const double since = t - in.vibratoDelay;
            semis += in.vibratoDepth * std::min(1.0, since / 0.2) *
                     std::sin(2.0 * kPi * in.vibratoRate * since);
        }
        const double f = semis != 0.0 ? freqHz * std::exp2(semis / 12.0) : freqHz;
        const double dt = f / sr;

        double s = a.Step(in.wave, in.duty, dt, rng_);
        // With detune the two oscillators are averaged, which keeps the level of one. Both draw
        // noise from the same rng_.
        if (in.detuneCents != 0.0)
            s = 0.5 * (s + b.Step(in.wave, in.duty, dt * detune, rng_));
        if (in.noiseMix > 0.0)
            s = s * (1.0 - in.noiseMix) + rng_.Next() * in.noiseMix;
        if (in.lowpass > 0.0) {
            const double c = sweep ? coefficient(in.lowpass + (in.lowpassStart - in.lowpass) *
                                                                  std::exp(-t / in.lowpassTime),
                                                 sr)
                                   : lpFixed;
            // Two cascaded one-pole stages give a 12 dB/octave low-pass. During a sweep the
            // coefficient is recomputed every sample.
            lp1 += c * (s - lp1);
            lp2 += c * (lp1 - lp2);
            s = lp2;
        }
        if (in.highpass > 0.0)
            s = highPass(s);

        const double v = s * env * level;
        long long idx = start + k;
        // A looping mix wraps indices both ways, so a note that runs past the end, or starts
        // before zero, continues at the other end. A one-shot mix skips samples before 0 and stops
        // at the end.
        if (loop_) {
            idx %= n;
            if (idx < 0)
                idx += n;
        } else if (idx < 0) {
            continue;
        } else if (idx >= n) {
            break;
        }
        const auto i = static_cast<std::size_t>(idx);
        left_[i] += v * gainL;
        if (channels_ == 2)
            right_[i] += v * gainR;
        if (in.echoSend > 0.0)
            send_[i] += v * in.echoSend;
    }
}

void Mix::AddEcho(double delaySec, double feedback, double wet)
{
    const auto n = static_cast<long long>(frames_);
    // The delay is at least one frame, so every read looks strictly backwards.
    const long long d = std::max(1LL, std::llround(delaySec * rate_));
    std::vector<double> el(frames_, 0.0), er(frames_, 0.0);
    // In a loop the echo of the end lands on the start: iterate until the
    // circular feedback has settled (each pass carries n/d more repeats).
    const int passes = loop_ ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Without wrapping, j < i, so el[uj] and er[uj] already hold this pass's values and the
        // delay line recurses within one sweep.
        for (long long i = 0; i < n; ++i) {
            long long j = i - d;
            if (j < 0) {
                if (!loop_)
                    continue;
                j = ((j % n) + n) % n;
            }
            const auto ui = static_cast<std::size_t>(i);
            const auto uj = static_cast<std::size_t>(j);
            // Stereo ping-pong: the send enters only the left tap, and each repeat crosses sides
            // scaled by feedback. In mono the single tap feeds back on itself.
            if (channels_ == 2) {
                el[ui] = send_[uj] + feedback * er[uj];
                er[ui] = feedback * el[uj];
            } else {
                el[ui] = send_[uj] + feedback * el[uj];
            }
        }
    }
    // Only the wet echo is added; send_ never reaches the output directly.
    for (std::size_t i = 0; i < frames_; ++i) {
        left_[i] += wet * el[i];
        if (channels_ == 2)
            right_[i] += wet * er[i];
    }
}

// Subtracts a one-pole low-pass estimate from the signal, which gives a first-order high-pass at
// cutoffHz that removes any offset.
void Mix::RemoveDc(double cutoffHz)
{
    const double c = coefficient(cutoffHz, rate_);
    auto run = [&](std::vector<double> &x) {
        double low = 0.0;
        if (loop_) {
            // Warm the filter on one full cycle so the seam sees a settled state.
            for (double v : x)
                low += c * (v - low);
        }
        for (double &v : x) {
            low += c * (v - low);
            v -= low;
        }
    };
    run(left_);
    if (channels_ == 2)
        run(right_);
}

void Mix::Normalize(double targetRmsDb, double peakCapDb)
{
    double sumSq = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < frames_; ++i) {
        sumSq += left_[i] * left_[i];
        peak = std::max(peak, std::fabs(left_[i]));
        if (channels_ == 2) {
            sumSq += right_[i] * right_[i];
            peak = std::max(peak, std::fabs(right_[i]));
        }
    }
    const double rms = std::sqrt(sumSq / static_cast<double>(frames_ * channels_));
    if (rms <= 0.0 || peak <= 0.0)
        throw std::runtime_error("normalising a silent mix");
    // Takes the smaller of the gain that reaches the RMS target and the gain that keeps the peak
    // at the cap. An RMS of 0.05 and a peak of 0.8, with a -20 dB target and a -1 dB cap, gives
    // min(2, 0.891 / 0.8 ≈ 1.114), so the peak decides.
    const double gain =
        std::min(std::pow(10.0, targetRmsDb / 20.0) / rms, std::pow(10.0, peakCapDb / 20.0) / peak);
    for (double &v : left_)
        v *= gain;
    for (double &v : right_)
        v *= gain;
}

void Mix::FadeOut(double seconds)
{
    // The fade is capped at the whole mix. The gain is 0 on the last frame and rises linearly to
    // (len - 1)/len at len frames from the end.
    const auto len = std::min(frames_, static_cast<std::size_t>(std::ceil(seconds * rate_)));
    for (std::size_t k = 0; k < len; ++k) {
        const std::size_t i = frames_ - 1 - k;
        const double g = static_cast<double>(k) / static_cast<double>(len);
        left_[i] *= g;
        if (channels_ == 2)
            right_[i] *= g;
    }
}

double Mix::MeasureRmsDb() const
{
    double sumSq = 0.0;
    for (double v : left_)
        sumSq += v * v;
    for (double v : right_)
        sumSq += v * v;
    // Both channels are pooled, so the value is the RMS over every sample.
    return toDb(std::sqrt(sumSq / static_cast<double>(frames_ * channels_)));
}

double Mix::MeasurePeakDb() const
{
    double peak = 0.0;
    for (double v : left_)
        peak = std::max(peak, std::fabs(v));
    for (double v : right_)
        peak = std::max(peak, std::fabs(v));
    return toDb(peak);
}

std::vector<float> Mix::Interleave() const
{
    std::vector<float> out;
    // Stereo is written as L, R per frame; mono as one sample per frame.
    out.reserve(frames_ * channels_);
    for (std::size_t i = 0; i < frames_; ++i) {
        out.push_back(static_cast<float>(left_[i]));
        if (channels_ == 2)
            out.push_back(static_cast<float>(right_[i]));
    }
    return out;
}

double midiToHz(double midi)
{
    // MIDI 69 is 440 Hz and each semitone multiplies by 2^(1/12), so 60 gives about 261.63 Hz.
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

namespace {

// Reads a letter name with an optional accidental and advances `pos` past it.
// Returns semitones above the letter's octave's C (-1 for "Cb", 12 for "B#").
int ReadPitch(std::string_view s, std::size_t &pos)
{
    // Indexed by letter minus 'A', so C maps to 0 and B to 11.
    static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    if (pos >= s.size() || s[pos] < 'A' || s[pos] > 'G')
        throw std::invalid_argument("bad note name: " + std::string(s));
    int pc = kClasses[s[pos] - 'A'];
    ++pos;
    if (pos < s.size() && s[pos] == '#') {
        ++pc;
        ++pos;
    } else if (pos < s.size() && s[pos] == 'b') {
        --pc;
        ++pos;
    }
    return pc;
}

struct Token {
    // A view into the phrase text, so it is valid only during the callback.
    std::string_view symbol;
    double position = 0.0; // in steps from the start of the phrase
    double length = 0.0;   // in steps
    double gate = 0.92;    // share of the length the note is held
};

// Splits "SYM:LEN[' or ~]" tokens, checking "|" bar lines on the way.
void ForEachToken(std::string_view text, const std::function<void(const Token &)> &fn)
{
    double position = 0.0;
    std::size_t i = 0;
    // Tokens are separated by spaces only; runs of spaces are skipped.
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            break;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ')
            ++j;
        const std::string_view tok = text.substr(i, j - i);
        i = j;
        if (tok == "|") {
            // A bar line must fall on a multiple of 16 steps: 4 + 4 + 8 then "|" passes, while 4 +
            // 4 + 4 then "|" throws.
            if (std::fmod(position, 16.0) != 0.0)
                throw std::invalid_argument("phrase off the bar line before: " +
                                            std::string(text.substr(i)));
            continue;
        }
        const std::size_t colon = tok.find(':');
        if (colon == std::string_view::npos || colon == 0)
            throw std::invalid_argument("bad token: " + std::string(tok));
        Token t;
        t.symbol = tok.substr(0, colon);
        std::string_view len = tok.substr(colon + 1);
        // A trailing ' holds the note for 0.45 of its length and ~ holds it for all of it;
        // otherwise the hold is 0.92.
        if (!len.empty() && len.back() == '\'') {
            t.gate = 0.45;
            len.remove_suffix(1);
        } else if (!len.empty() && len.back() == '~') {
            t.gate = 1.0;
            len.remove_suffix(1);
        }
        // Non-numeric length text makes stod throw, and lengths of zero or below are refused.
        t.length = std::stod(std::string(len));
        if (t.length <= 0.0)
            throw std::invalid_argument("bad length: " + std::string(tok));
        t.position = position;
        position += t.length;
        // A "." symbol is a rest: it advances the position but plays nothing.
        if (t.symbol != ".")
            fn(t);
    }
    if (std::fmod(position, 16.0) != 0.0)
        throw std::invalid_argument("phrase does not fill whole bars: " + std::string(text));
}

} // namespace

int ParseNote(std::string_view name)
{
    std::size_t pos = 0;
    const int pitch = ReadPitch(name, pos);
    const std::string_view octave = name.substr(pos);
    if (octave.empty() || octave.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument("bad octave in note: " + std::string(name));
    // C4 lands on 60, from 12 × (4 + 1) + 0. An accidental can cross an octave, so Cb4 gives 59
    // and B#4 gives 72; octaves are digits only, so a negative octave is refused.
    return 12 * (std::stoi(std::string(octave)) + 1) + pitch;
}

Chord ParseChord(std::string_view name)
{
    std::size_t pos = 0;
    Chord c;
    // The root is reduced to 0..11, so Cb becomes 11.
    c.root = (ReadPitch(name, pos) + 12) % 12;
    const std::string_view q = name.substr(pos);
    // Intervals are semitones above the root. A bare letter and maj7 give 4, 7, 11; m and m7 give
    // 3, 7, 10; 7 gives 4, 7, 10; dim gives 3, 6, 9.
    if (q.empty()) {
        c = {c.root, 4, 7, 11};
    } else if (q == "m") {
        c = {c.root, 3, 7, 10};
    } else if (q == "7") {
        c = {c.root, 4, 7, 10};
    } else if (q == "m7") {
        c = {c.root, 3, 7, 10};
    } else if (q == "maj7") {
        c = {c.root, 4, 7, 11};
    } else if (q == "dim") {
        c = {c.root, 3, 6, 9};
    } else {
        throw std::invalid_argument("bad chord: " + std::string(name));
    }
    return c;
}

Sequencer::Sequencer(Mix &mix, double bpm) : mix_(mix), bpm_(bpm)
{}

void Sequencer::PlayNote(const Instrument &inst, double step, double lengthSteps, double midi,
                         double velocity, double panShift)
{
    // Converts step position and length to seconds and the MIDI number to Hz before handing the
    // note to the mix.
    mix_.AddNote(inst, step * stepSec(), lengthSteps * stepSec(), midiToHz(midi), velocity,
                 panShift);
}

void Sequencer::PlayMelody(const Instrument &inst, int bar, std::string_view text, int transpose,
                           double velocity)
{
    ForEachToken(text, [&](const Token &t) {
        // Bars are 16 steps. The held length is the token length times its gate, and the transpose
        // is added in semitones.
        PlayNote(inst, bar * 16.0 + t.position, t.length * t.gate, ParseNote(t.symbol) + transpose,
                 velocity);
    });
}

void Sequencer::PlayChords(const Instrument &inst, int bar, std::string_view chordName,
                           std::string_view pattern, int lowestMidi, double velocity)
{
    const Chord chord = ParseChord(chordName);
    // Places the root at or above lowestMidi within one octave. lowestMidi 48 with root 9 gives
    // 57; lowestMidi 50 with root 0 gives 50 + (0 - 2 + 12) % 12 = 60.
    const int root = lowestMidi + ((chord.root - lowestMidi % 12) + 12) % 12;
    ForEachToken(pattern, [&](const Token &t) {
        int midi = root;
        // The first character picks the degree, and each following + or - moves it an octave, so
        // "5+" is the fifth an octave up.
        switch (t.symbol.front()) {
        case 'R':
            break;
        case '3':
            midi += chord.third;
            break;
        case '5':
            midi += chord.fifth;
            break;
        case '7':
            midi += chord.seventh;
            break;
        default:
            throw std::invalid_argument("bad degree: " + std::string(t.symbol));
        }
        for (char c : t.symbol.substr(1)) {
            if (c == '+')
                midi += 12;
            else if (c == '-')
                midi -= 12;
            else
                throw std::invalid_argument("bad degree: " + std::string(t.symbol));
        }
        PlayNote(inst, bar * 16.0 + t.position, t.length * t.gate, midi, velocity);
    });
}

void Sequencer::PlayDrums(const Instrument &inst, int bar, std::string_view pattern, double freqHz,
                          double lengthSteps, double velocity)
{
    // One character per step: X, x and o scale the velocity by 1, 0.75 and 0.4, and "." is silent.
    if (pattern.size() != 16)
        throw std::invalid_argument("drum bars have 16 steps");
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        double v = 0.0;
        switch (pattern[i]) {
        case 'X':
            v = 1.0;
            break;
        case 'x':
            v = 0.75;
            break;
        case 'o':
            v = 0.4;
            break;
        case '.':
            continue;
        default:
            throw std::invalid_argument("bad drum step: " + std::string(pattern));
        }
        // Drum hits take lengthSteps as written, with no gate factor, and each step starts on its
        // own sixteenth of the bar.
        mix_.AddNote(inst, (bar * 16.0 + static_cast<double>(i)) * stepSec(),
                     lengthSteps * stepSec(), freqHz, v * velocity);
    }
}

} // namespace wirekeep::soundgen
