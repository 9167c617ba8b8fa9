// Short one-shot sounds: mono, rendered at kEffectRate.
#include "sounds.h"

#include <cmath>

namespace wirekeep::soundgen {

namespace {

Mix MakeOneShot(double seconds, std::uint32_t seed)
{
    return Mix(kEffectRate, 1, static_cast<std::size_t>(std::lround(seconds * kEffectRate)), false,
               seed);
}

// Every effect ends in silence and sits well above the music's loudness.
void FinishEffect(Mix &mix, double rmsDb, double peakCapDb)
{
    mix.RemoveDc(30.0);
    mix.Normalize(rmsDb, peakCapDb);
    mix.FadeOut(0.004);
}

} // namespace

// A soft, woody tick for buttons: a falling sine blip over a breath of noise.
Mix MakeClick()
{
    Mix mix = MakeOneShot(0.045, 0xC11C);
    Instrument tock;
    tock.wave = Wave::Sine;
    tock.attack = 0.0006;
    tock.decay = 0.011;
    tock.sustain = 0.0;
    tock.release = 0.004;
    tock.pitchDrop = 5.0;
    tock.pitchTime = 0.006;
    tock.lowpass = 4000.0;
    mix.AddNote(tock, 0.0, 0.036, 1320.0);

    Instrument body = tock; // a quieter octave below gives the tick some weight
    body.decay = 0.014;
    body.volume = 0.45;
    mix.AddNote(body, 0.0, 0.036, 660.0);

    Instrument breath;
    breath.wave = Wave::Noise;
    breath.attack = 0.0004;
    breath.decay = 0.003;
    breath.sustain = 0.0;
    breath.release = 0.003;
    breath.highpass = 1500.0;
    breath.lowpass = 7000.0;
    breath.volume = 0.3;
    mix.AddNote(breath, 0.0, 0.012, kEffectRate);

    FinishEffect(mix, -14.0, -3.0);
    return mix;
}

// A clear warning tone: a square A5 over a triangle an octave below.
Mix MakeBeep()
{
    Mix mix = MakeOneShot(0.30, 0xBEE9);
    Instrument tone;
    tone.wave = Wave::Pulse;
    tone.duty = 0.5;
    tone.attack = 0.004;
    tone.decay = 0.12;
    tone.sustain = 0.75;
    tone.release = 0.05;
    tone.lowpass = 5000.0;
    tone.volume = 0.6;
    mix.AddNote(tone, 0.0, 0.22, 880.0);

    Instrument under;
    under.wave = Wave::Triangle;
    under.attack = 0.004;
    under.decay = 0.2;
    under.sustain = 0.8;
    under.release = 0.05;
    under.volume = 0.5;
    mix.AddNote(under, 0.0, 0.22, 440.0);

    FinishEffect(mix, kEffectRmsDb, -1.5);
    return mix;
}

// A bright rising C-E-G confirmation for a purchase.
Mix MakeOrder()
{
    Mix mix = MakeOneShot(0.36, 0x0DE5);
    Instrument blip;
    blip.wave = Wave::Pulse;
    blip.duty = 0.25;
    blip.attack = 0.002;
    blip.decay = 0.06;
    blip.sustain = 0.6;
    blip.release = 0.04;
    blip.lowpass = 6000.0;
    blip.echoSend = 0.5;

    Instrument under;
    under.wave = Wave::Triangle;
    under.attack = 0.002;
    under.decay = 0.08;
    under.sustain = 0.7;
    under.release = 0.04;
    under.volume = 0.6;

    const int notes[] = {ParseNote("C6"), ParseNote("E6"), ParseNote("G6")};
    const double starts[] = {0.0, 0.065, 0.13};
    const double lengths[] = {0.055, 0.055, 0.15};
    for (int i = 0; i < 3; ++i) {
        mix.AddNote(blip, starts[i], lengths[i], midiToHz(notes[i]));
        mix.AddNote(under, starts[i], lengths[i], midiToHz(notes[i] - 12));
    }
    mix.AddEcho(0.055, 0.3, 0.35);
    FinishEffect(mix, kEffectRmsDb, -1.5);
    return mix;
}

// A rising C major fanfare that opens each wave.
Mix MakeVictory()
{
    Mix mix = MakeOneShot(1.45, 0x71C7);
    Sequencer seq(mix, 150.0); // a sixteenth is 0.1 s

    Instrument lead;
    lead.wave = Wave::Pulse;
    lead.duty = 0.5;
    lead.attack = 0.004;
    lead.decay = 0.15;
    lead.sustain = 0.7;
    lead.release = 0.12;
    lead.vibratoDepth = 0.18;
    lead.vibratoDelay = 0.12;
    lead.vibratoRate = 6.5;
    lead.lowpass = 5000.0;
    lead.volume = 0.5;
    lead.echoSend = 0.25;

    Instrument harmony = lead;
    harmony.duty = 0.25;
    harmony.volume = 0.3;
    harmony.vibratoDepth = 0.0;

    Instrument bass;
    bass.wave = Wave::Triangle;
    bass.attack = 0.004;
    bass.decay = 0.3;
    bass.sustain = 0.8;
    bass.release = 0.1;
    bass.volume = 0.7;

    Instrument snare;
    snare.wave = Wave::Triangle;
    snare.noiseMix = 0.7;
    snare.attack = 0.001;
    snare.decay = 0.05;
    snare.sustain = 0.0;
    snare.release = 0.02;
    snare.pitchDrop = 4.0;
    snare.highpass = 400.0;
    snare.volume = 0.35;

    Instrument crash;
    crash.wave = Wave::Noise;
    crash.attack = 0.001;
    crash.decay = 0.25;
    crash.sustain = 0.0;
    crash.release = 0.1;
    crash.highpass = 3000.0;
    crash.volume = 0.22;

    // 14 sixteenths of 0.1 s, then the tail rings out.
    seq.PlayMelody(lead, 0, "C5:1' E5:1' G5:1' C6:2~ G5:1' C6:6 .:4");
    seq.PlayMelody(harmony, 0, "G4:1' C5:1' E5:1' G5:2~ E5:1' E5:6 .:4");
    seq.PlayMelody(bass, 0, "C3:3 G3:3 C3:6 .:4");
    seq.PlayDrums(snare, 0, "xxx...x.........", 185.0, 1.0);
    seq.PlayDrums(crash, 0, "......X.........", 12000.0, 7.0);

    mix.AddEcho(0.15, 0.3, 0.3);
    FinishEffect(mix, kEffectRmsDb, -1.5);
    return mix;
}

} // namespace wirekeep::soundgen
