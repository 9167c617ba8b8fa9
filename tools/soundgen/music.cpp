// The three looping music tracks, stereo at kMusicRate.
//
// Each track is rendered into a circular buffer exactly a whole number of
// bars long: notes, echoes and drum tails that ring past the last bar are
// mixed back onto the first, so the file can repeat forever without a seam.
#include "sounds.h"

#include <array>
#include <cmath>
#include <string>

namespace wirekeep::soundgen {

namespace {

// Assumes four beats per bar. For example, 24 bars at 140 BPM is 24 * 240 / 140, about 41.14 s.
Mix MakeLoop(int bars, double bpm, std::uint32_t seed)
{
    const double seconds = bars * 4.0 * 60.0 / bpm;
    // Stereo, with the fourth argument true here and false for the one-shot effects.
    return Mix(kMusicRate, 2, static_cast<std::size_t>(std::llround(seconds * kMusicRate)), true,
               seed);
}

void FinishTrack(Mix &mix)
{
    // Run before Normalize, so the level being set is measured after the offset is filtered out.
    mix.RemoveDc(20.0);
    // kMusicRmsDb is the level CheckBalance later compares effects against, with a peak cap of -3
    // dB.
    mix.Normalize(kMusicRmsDb, -3.0);
}

// --- a small drum kit shared by the tracks --------------------------------

Instrument MakeKick(double volume)
{
    // Every drum voice below sets sustain to 0, so a hit dies away after attack and decay whatever
    // length the pattern gives it.
    Instrument k;
    k.wave = Wave::Sine;
    k.attack = 0.001;
    k.decay = 0.13;
    k.sustain = 0.0;
    k.release = 0.03;
    k.pitchDrop = 22.0;
    k.pitchTime = 0.022;
    k.volume = volume;
    return k;
}

// Mostly noise over a triangle body. The caller chooses how long the rattle decays.
Instrument MakeSnare(double volume, double decay)
{
    Instrument s;
    s.wave = Wave::Triangle;
    s.noiseMix = 0.68;
    s.attack = 0.001;
    s.decay = decay;
    s.sustain = 0.0;
    s.release = 0.03;
    s.pitchDrop = 5.0;
    s.pitchTime = 0.015;
    s.highpass = 250.0;
    s.lowpass = 7500.0;
    s.volume = volume;
    return s;
}

// Pure noise above 5.5 kHz. The callers build short closed hats and a longer-decaying open hat
// from this same maker.
Instrument MakeHat(double volume, double decay, double pan)
{
    Instrument h;
    h.wave = Wave::Noise;
    h.attack = 0.0008;
    h.decay = decay;
    h.sustain = 0.0;
    h.release = 0.01;
    h.highpass = 5500.0;
    h.volume = volume;
    h.pan = pan;
    return h;
}

// Panned slightly left, away from the hats, which the callers pan right.
Instrument MakeCrash(double volume)
{
    Instrument c;
    c.wave = Wave::Noise;
    c.attack = 0.001;
    c.decay = 0.45;
    c.sustain = 0.0;
    c.release = 0.2;
    c.highpass = 3200.0;
    c.volume = volume;
    c.pan = -0.3;
    return c;
}

// A sine with a little noise. Defense plays it at three falling pitches for its fills.
Instrument MakeTom(double volume)
{
    Instrument t;
    t.wave = Wave::Sine;
    t.noiseMix = 0.12;
    t.attack = 0.001;
    t.decay = 0.12;
    t.sustain = 0.0;
    t.release = 0.03;
    t.pitchDrop = 7.0;
    t.pitchTime = 0.04;
    t.volume = volume;
    return t;
}

// Fixed pitches for the pitched drums, shared by all three tracks.
constexpr double kKickHz = 46.0;
constexpr double kSnareHz = 190.0;
constexpr double kNoiseHz = 22050.0; // a fresh noise value every sample

} // namespace

// ---------------------------------------------------------------------------
// Main Control: the title theme. E minor, 120 BPM, 16 bars (32 s). A singing
// pulse lead over a rippling arpeggio, a soft pad, a triangle bass and a
// gentle beat that fills out in the second half.
Mix MakeMainControl()
{
    // Sixteen bars of sixteen sixteenths at 120 BPM give 32 s, the length the header promises and
    // above the 30 s minimum CheckTrack demands.
    constexpr int kBars = 16;
    constexpr double kBpm = 120.0;
    Mix mix = MakeLoop(kBars, kBpm, 0x4D41494E);
    Sequencer seq(mix, kBpm);

    // There must be exactly one chord per bar, indexed by bar. A shorter list still compiles but
    // leaves null entries at the end.
    const std::array<const char *, kBars> chords = {"Em", "C", "G",  "D",  "Em", "C", "Am", "B",
                                                    "C",  "D", "Bm", "Em", "C",  "D", "Am", "B7"};

    // A gentle attack and a delayed vibrato so that long notes sing. Its echo send feeds the
    // AddEcho applied at the end.
    Instrument lead;
    lead.wave = Wave::Pulse;
    lead.duty = 0.25;
    lead.attack = 0.02;
    lead.decay = 0.4;
    lead.sustain = 0.6;
    lead.release = 0.18;
    lead.vibratoDepth = 0.15;
    lead.vibratoDelay = 0.25;
    lead.vibratoRate = 5.0;
    lead.detuneCents = 5.0;
    lead.lowpass = 3200.0;
    lead.volume = 0.26;
    lead.pan = -0.12;
    lead.echoSend = 0.4;

    Instrument arp;
    arp.wave = Wave::Pulse;
    arp.duty = 0.125;
    arp.attack = 0.003;
    arp.decay = 0.09;
    arp.sustain = 0.25;
    arp.release = 0.05;
    arp.lowpass = 2600.0;
    arp.volume = 0.11;
    arp.pan = 0.4;
    arp.echoSend = 0.3;

    // Three separate one-note pads per bar build the full chord. A slow attack and release smooth
    // the chord changes.
    Instrument pad;
    pad.wave = Wave::Saw;
    pad.detuneCents = 9.0;
    pad.attack = 0.35;
    pad.decay = 1.0;
    pad.sustain = 0.75;
    pad.release = 0.5;
    pad.lowpass = 1100.0;
    pad.volume = 0.07;

    Instrument bass;
    bass.wave = Wave::Triangle;
    bass.attack = 0.005;
    bass.decay = 0.35;
    bass.sustain = 0.7;
    bass.release = 0.06;
    bass.volume = 0.42;

    const Instrument kk = MakeKick(0.5);
    const Instrument sn = MakeSnare(0.2, 0.06);
    const Instrument hh = MakeHat(0.24, 0.03, 0.25);

    // Melody: two eight-bar phrases, the second climbing higher.
    seq.PlayMelody(lead, 0,
                   "B4:4 E5:4 G5:6 F#5:2 | E5:6 D5:2 C5:4 E5:4 | D5:8 B4:4 D5:4 | A4:12 .:4 | "
                   "B4:4 E5:4 G5:4 B5:4 | C6:6 B5:2 A5:4 G5:4 | A5:6 G5:2 E5:4 C5:4 | "
                   "B4:4 D#5:4 F#5:8 | "
                   "G5:6 E5:2 G5:4 C6:4 | A5:6 F#5:2 D5:8 | F#5:6 D5:2 B4:4 D5:4 | E5:12 .:4 | "
                   "E5:4 G5:4 C6:4 B5:4 | A5:4 F#5:4 A5:4 D6:4 | C6:6 B5:2 A5:4 E5:4 | "
                   "F#5:6 E5:2 D#5:4 A4:4");

    // The melody above is written with "|" marking bars, and each bar's note lengths add up to 16
    // sixteenths, e.g. "A4:12 .:4". The loop below fills in the accompaniment one bar at a time.
    for (int bar = 0; bar < kBars; ++bar) {
        const char *c = chords[bar];
        // Arpeggio up and down the chord in sixteenths, an octave above the pad.
        seq.PlayChords(arp, bar, c,
                       "R:1' 3:1' 5:1' R+:1' 3+:1' R+:1' 5:1' 3:1' "
                       "R:1' 3:1' 5:1' R+:1' 3+:1' R+:1' 5:1' 3:1'",
                       55, bar % 2 == 0 ? 1.0 : 0.85);
        // Root, third and fifth go in as separate calls because each pattern string plays a single
        // voice.
        seq.PlayChords(pad, bar, c, "R:16~", 52);
        seq.PlayChords(pad, bar, c, "3:16~", 52);
        seq.PlayChords(pad, bar, c, "5:16~", 52);
        seq.PlayChords(bass, bar, c, "R:6 R:2' 5:4 R+:2' 5:2'", 33);

        // Each pattern character is one sixteenth, so 16 characters fill one bar. From bar 8 on,
        // an extra kick on step 6 fills out the second half.
        seq.PlayDrums(kk, bar, bar < 8 ? "X.......x......." : "X.....x.x.......", kKickHz, 3.0);
        // Steps 2, 6, 10 and 14 fall between the beats, giving offbeat eighths.
        seq.PlayDrums(hh, bar, "..x...x...x...x.", kNoiseHz, 1.0);
        // The snare enters at bar 4. Bar 15 is the last bar, so its fill leads straight back into
        // bar 0 when the track loops.
        if (bar >= 4)
            seq.PlayDrums(sn, bar, bar == 15 ? "....x.......x.xo" : "....x.......x...", kSnareHz,
                          2.0);
    }

    // At 120 BPM a step lasts 0.125 s, so the echo repeats every 0.375 s.
    mix.AddEcho(3 * seq.stepSec(), 0.35, 0.45); // dotted eighth
    FinishTrack(mix);
    return mix;
}

// ---------------------------------------------------------------------------
// Data Smasher: in-game. D minor, 140 BPM, 24 bars (41 s). Four-on-the-floor
// drive under a pumping saw bass; a staccato riff, then a singing lead, then
// the lead up high with a counter-arpeggio.
Mix MakeDataSmasher()
{
    // 24 bars at 140 BPM come to about 41.1 s.
    constexpr int kBars = 24;
    constexpr double kBpm = 140.0;
    Mix mix = MakeLoop(kBars, kBpm, 0x44415441);
    Sequencer seq(mix, kBpm);

    // Three eight-bar sections, the middle one built on Gm. The conditions below test bar ranges
    // in steps of eight.
    const std::array<const char *, kBars> chords = {"Dm", "Bb", "C",  "A7", "Dm", "Bb", "C", "A7",
                                                    "Gm", "Dm", "Bb", "A",  "Gm", "Dm", "C", "A7",
                                                    "Dm", "Bb", "C",  "A7", "Dm", "Bb", "C", "A7"};

    Instrument riff;
    riff.wave = Wave::Pulse;
    riff.duty = 0.5;
    riff.attack = 0.003;
    riff.decay = 0.08;
    riff.sustain = 0.5;
    riff.release = 0.04;
    riff.lowpass = 4200.0;
    riff.volume = 0.2;
    riff.pan = -0.15;
    riff.echoSend = 0.2;

    Instrument lead;
    lead.wave = Wave::Pulse;
    lead.duty = 0.25;
    lead.detuneCents = 6.0;
    lead.attack = 0.01;
    lead.decay = 0.25;
    lead.sustain = 0.75;
    lead.release = 0.1;
    lead.vibratoDepth = 0.2;
    lead.vibratoDelay = 0.15;
    lead.vibratoRate = 6.0;
    lead.lowpass = 4500.0;
    lead.volume = 0.22;
    lead.pan = -0.1;
    lead.echoSend = 0.3;

    Instrument counter;
    counter.wave = Wave::Pulse;
    counter.duty = 0.125;
    counter.attack = 0.002;
    counter.decay = 0.06;
    counter.sustain = 0.2;
    counter.release = 0.03;
    counter.lowpass = 3000.0;
    counter.volume = 0.09;
    counter.pan = 0.45;

    // The filter opening at lowpassStart and the short lowpassTime give each bass note its bright
    // attack before it settles at 420 Hz.
    Instrument bass;
    bass.wave = Wave::Saw;
    bass.attack = 0.002;
    bass.decay = 0.12;
    bass.sustain = 0.55;
    bass.release = 0.03;
    bass.lowpass = 420.0;
    bass.lowpassStart = 2400.0;
    bass.lowpassTime = 0.05;
    bass.volume = 0.55;

    const Instrument kk = MakeKick(0.62);
    const Instrument sn = MakeSnare(0.34, 0.09);
    const Instrument hh = MakeHat(0.28, 0.022, 0.3);
    // An open hat with a slower decay, panned opposite the closed one. It plays only in the last
    // section.
    const Instrument oh = MakeHat(0.2, 0.12, -0.3);
    const Instrument cr = MakeCrash(0.2);

    // Bars 1-8: the riff.
    const std::string riffA = "D5:2' .:1 D5:1' A5:2' D5:2' F5:2' E5:2' D5:2' A4:2' | "
                              "D5:2' .:1 D5:1' F5:2' Bb4:2' D5:2' C5:2' Bb4:2' F4:2' | "
                              "E5:2' .:1 E5:1' G5:2' C5:2' E5:2' D5:2' C5:2' G4:2' | ";
    // riffA holds three bars and ends with its separator, so appending one more bar makes four.
    // This first pass covers bars 0–3.
    seq.PlayMelody(riff, 0, riffA + "C#5:2' .:1 C#5:1' E5:2' A4:2' C#5:2' E5:2' G5:2' E5:2'");
    // The same three bars again from bar 4, with a different fourth bar closing the section.
    seq.PlayMelody(riff, 4, riffA + "A5:4 G5:2 F5:2 E5:4 C#5:4");
    // Bars 9-16: the singing lead.
    seq.PlayMelody(lead, 8,
                   "G5:6 A5:2 Bb5:4 A5:4 | F5:8 D5:4 F5:4 | F5:6 G5:2 F5:4 D5:4 | "
                   "E5:8 C#5:4 E5:4 | G5:6 A5:2 Bb5:4 D6:4 | D6:6 C6:2 A5:8 | "
                   "G5:6 E5:2 C5:4 E5:4 | A5:4 G5:4 F5:4 E5:4");
    // Bars 17-24: up high.
    seq.PlayMelody(lead, 16,
                   "A5:4 D6:4 A5:2 F5:2 D5:4 | Bb5:4 D6:4 Bb5:2 F5:2 D5:4 | "
                   "C6:4 E6:4 C6:2 G5:2 E5:4 | C#6:6 D6:2 E6:8 | F6:6 E6:2 D6:4 A5:4 | "
                   "D6:6 C6:2 Bb5:4 F5:4 | E5:4 G5:4 C6:4 E6:4 | C#6:4 A5:4 E5:4 C#5:4");

    for (int bar = 0; bar < kBars; ++bar) {
        const char *c = chords[bar];
        // Marks bars 7, 15 and 23, the last bar of each section, which get snare fills.
        const bool phraseEnd = bar % 8 == 7;
        // Zero-based bars 8–15, the middle section with the singing lead.
        const bool section2 = bar >= 8 && bar < 16;

        // The middle section swaps the straight octave bass for a syncopated figure.
        if (section2) {
            seq.PlayChords(bass, bar, c, "R:3' R:3' R+:2' R:2' 5:2' R+:2' 5:2'", 38);
        } else {
            seq.PlayChords(bass, bar, c, "R:2' R+:2' R:2' R+:2' R:2' R+:2' R:2' R+:2'", 38);
        }
        if (bar >= 16) {
            seq.PlayChords(counter, bar, c,
                           "R+:1' 5:1' 3:1' R:1' R+:1' 5:1' 3:1' R:1' "
                           "R+:1' 5:1' 3:1' R:1' 3+:1' R+:1' 5:1' 3:1'",
                           55);
        }

        // Kicks on every beat. Every fourth bar adds step 14 to push into the next bar.
        seq.PlayDrums(kk, bar, bar % 4 == 3 ? "X...x...x...x.x." : "X...x...x...x...", kKickHz,
                      3.0);
        // The final bar gets the densest fill because bar 0 follows it when the track loops.
        if (phraseEnd)
            seq.PlayDrums(sn, bar, bar == kBars - 1 ? "....x...x.x.xxXX" : "....x.......x.xx",
                          kSnareHz, 2.0);
        else
            seq.PlayDrums(sn, bar, "....x.......x...", kSnareHz, 2.0);
        seq.PlayDrums(hh, bar, section2 ? "x.xox.xox.xox.xo" : "xoxoxoxoxoxoxoxo", kNoiseHz, 1.0);
        if (bar >= 16)
            seq.PlayDrums(oh, bar, "..x...x...x...x.", kNoiseHz, 1.5);
        // Crashes mark bars 0, 8 and 16, the start of each section.
        if (bar % 8 == 0)
            seq.PlayDrums(cr, bar, "X...............", kNoiseHz, 8.0);
    }

    // At 140 BPM a step is about 0.107 s, so this echo lands about 0.32 s after each note.
    mix.AddEcho(3 * seq.stepSec(), 0.3, 0.35);
    FinishTrack(mix);
    return mix;
}

// ---------------------------------------------------------------------------
// Defense: in-game. C minor, 132 BPM, 24 bars (44 s). A syncopated pulse bass
// and broken beat, a brassy detuned saw theme, a brighter middle section over
// an arpeggio, and the theme again an octave up.
Mix MakeDefense()
{
    // 24 bars at 132 BPM come to about 43.6 s.
    constexpr int kBars = 24;
    constexpr double kBpm = 132.0;
    Mix mix = MakeLoop(kBars, kBpm, 0x44454645);
    Sequencer seq(mix, kBpm);

    // The middle section runs on the Fm, Cm, Ab, G chords in bars 8–15. The `middle` flag below
    // selects exactly those bars.
    const std::array<const char *, kBars> chords = {"Cm", "Ab", "Eb", "Bb", "Cm", "Ab", "Eb", "Bb",
                                                    "Fm", "Cm", "Ab", "G",  "Fm", "Cm", "Ab", "G7",
                                                    "Cm", "Ab", "Eb", "Bb", "Cm", "Ab", "Eb", "Bb"};

    Instrument brass;
    brass.wave = Wave::Saw;
    brass.detuneCents = 10.0;
    brass.attack = 0.015;
    brass.decay = 0.3;
    brass.sustain = 0.65;
    brass.release = 0.08;
    brass.vibratoDepth = 0.12;
    brass.vibratoDelay = 0.2;
    brass.lowpass = 2600.0;
    brass.lowpassStart = 5000.0;
    brass.lowpassTime = 0.08;
    brass.volume = 0.3;
    brass.pan = -0.1;
    brass.echoSend = 0.25;

    Instrument high;
    high.wave = Wave::Pulse;
    high.duty = 0.25;
    high.attack = 0.006;
    high.decay = 0.2;
    high.sustain = 0.6;
    high.release = 0.08;
    high.vibratoDepth = 0.15;
    high.vibratoDelay = 0.18;
    high.lowpass = 5000.0;
    high.volume = 0.17;
    high.pan = 0.1;
    high.echoSend = 0.35;

    Instrument square;
    square.wave = Wave::Pulse;
    square.duty = 0.5;
    square.attack = 0.008;
    square.decay = 0.3;
    square.sustain = 0.7;
    square.release = 0.1;
    square.vibratoDepth = 0.2;
    square.vibratoDelay = 0.2;
    square.vibratoRate = 5.5;
    square.lowpass = 3500.0;
    square.volume = 0.2;
    square.echoSend = 0.3;

    Instrument arp;
    arp.wave = Wave::Pulse;
    arp.duty = 0.125;
    arp.attack = 0.002;
    arp.decay = 0.07;
    arp.sustain = 0.2;
    arp.release = 0.03;
    arp.lowpass = 3200.0;
    arp.volume = 0.09;
    arp.pan = 0.5;

    Instrument bass;
    bass.wave = Wave::Pulse;
    bass.duty = 0.3;
    bass.attack = 0.002;
    bass.decay = 0.15;
    bass.sustain = 0.6;
    bass.release = 0.04;
    bass.lowpass = 600.0;
    bass.lowpassStart = 1900.0;
    bass.lowpassTime = 0.06;
    bass.volume = 0.45;

    Instrument sub;
    sub.wave = Wave::Triangle;
    sub.attack = 0.003;
    sub.decay = 0.2;
    sub.sustain = 0.7;
    sub.release = 0.04;
    sub.volume = 0.28;

    const Instrument kk = MakeKick(0.6);
    const Instrument sn = MakeSnare(0.32, 0.1);
    const Instrument hh = MakeHat(0.28, 0.025, 0.3);
    const Instrument tm = MakeTom(0.4);
    const Instrument cr = MakeCrash(0.2);

    // Seven bars shared by the opening theme and its return. The eighth bar is added separately at
    // each use.
    const std::string themeA = "G4:3 C5:3 Eb5:2 D5:2 C5:2 G4:4 | Ab4:3 C5:3 Eb5:2 F5:4 Eb5:4 | "
                               "G5:3 F5:3 Eb5:2 Bb4:4 Eb5:4 | D5:6 Bb4:2 F5:8 | "
                               "G4:3 C5:3 Eb5:2 G5:4 F5:2 Eb5:2 | Ab5:6 G5:2 F5:4 Eb5:4 | "
                               "G5:3 Bb5:3 G5:2 Eb5:4 F5:4 | ";
    // Bars 0–7: the theme closes on a held D5 and a rest.
    seq.PlayMelody(brass, 0, themeA + "D5:12 .:4");
    // Bars 8–15: the square lead plays over the middle section.
    seq.PlayMelody(square, 8,
                   "C6:4 Ab5:4 F5:4 Ab5:4 | G5:6 Eb5:2 C5:8 | Eb5:4 F5:4 Ab5:4 C6:4 | "
                   "B5:8 D6:4 B5:4 | C6:6 Ab5:2 F5:4 C6:4 | Eb6:6 D6:2 C6:4 G5:4 | "
                   "Ab5:4 C6:4 Eb6:4 C6:4 | D6:4 B5:4 G5:4 F5:4");
    // The return swaps the held ending for moving notes that lead back into bar 0.
    const std::string themeEnd = themeA + "D5:4 F5:4 Bb5:4 G5:4";
    // Bars 16–23: the same line goes to two instruments, with different extra arguments for each.
    seq.PlayMelody(high, 16, themeEnd, 12);
    seq.PlayMelody(brass, 16, themeEnd, 0, 0.6);

    for (int bar = 0; bar < kBars; ++bar) {
        const char *c = chords[bar];
        const bool middle = bar >= 8 && bar < 16;
        const bool phraseEnd = bar % 8 == 7;

        // The bass plays in every bar. The triangle sub beneath it adds a second low layer in the
        // same register argument.
        seq.PlayChords(bass, bar, c, "R:3' R:3' 5-:2' R:3' R+:3' 5:2'", 36);
        seq.PlayChords(sub, bar, c, "R:6 .:2 R:6 .:2", 36);
        if (middle) {
            seq.PlayChords(arp, bar, c,
                           "R:1' 5:1' R+:1' 3+:1' R:1' 5:1' R+:1' 3+:1' "
                           "R:1' 5:1' R+:1' 3+:1' 5+:1' 3+:1' R+:1' 5:1'",
                           60);
        }

        // The middle section adds a kick on step 14.
        seq.PlayDrums(kk, bar, middle ? "X.....x...x...x." : "X.....x...x.....", kKickHz, 3.0);
        // Phrase-end bars drop the final snare note so it does not clash with the tom fill on
        // steps 12, 14 and 15.
        seq.PlayDrums(sn, bar, phraseEnd ? "....x.......x..." : "....x.......x..o", kSnareHz, 2.0);
        seq.PlayDrums(hh, bar, middle ? "xoxoxoxoxoxoxoxo" : "x.x.x.x.x.x.x.x.", kNoiseHz, 1.0);
        // Three toms falling from 220 to 150 to 110 Hz close each eight-bar phrase, including bar
        // 23 just before the loop wraps.
        if (phraseEnd) {
            seq.PlayDrums(tm, bar, "............x...", 220.0, 2.0);
            seq.PlayDrums(tm, bar, "..............x.", 150.0, 2.0);
            seq.PlayDrums(tm, bar, "...............x", 110.0, 2.0);
        }
        // A crash opens each section, at bars 0, 8 and 16.
        if (bar % 8 == 0)
            seq.PlayDrums(cr, bar, "X...............", kNoiseHz, 8.0);
    }

    // At 132 BPM a step is about 0.114 s, so the echo repeats about every 0.34 s.
    mix.AddEcho(3 * seq.stepSec(), 0.3, 0.4);
    FinishTrack(mix);
    return mix;
}

} // namespace wirekeep::soundgen
