// wirekeep-soundgen OUTDIR
//
// Synthesises the game's sound effects (WAV) and music (Ogg Vorbis) into
// OUTDIR. The output is the same, byte for byte, on every run.
#include "ogg.h"
#include "sounds.h"
#include "wav.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace sg = wirekeep::soundgen;

namespace {

// Pairs an output file name with the function that renders its mix.
struct Effect {
    const char *file;
    std::function<sg::Mix()> make;
};

// A track also carries the title written into its Vorbis comments and the stream serial passed to
// the encoder.
struct Track {
    const char *file;
    const char *title;
    std::uint32_t serial;
    std::function<sg::Mix()> make;
};

// The figures are measured on the double-precision mix before encoding, not on the file that was
// written.
void PrintFigures(const std::string &file, const sg::Mix &mix)
{
    std::printf("%-16s %d ch %5d Hz %7.3f s  peak %6.2f dBFS  rms %6.2f dBFS\n", file.c_str(),
                mix.channels(), mix.rate(), mix.seconds(), mix.MeasurePeakDb(), mix.MeasureRmsDb());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "wirekeep-soundgen");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    // Directory creation and the synth report errors by throwing std::exception, for example for
    // an empty or silent mix or a malformed phrase; the catch turns them into exit status 1.
    try {
        std::filesystem::create_directories(outDir);

        const Effect effects[] = {
            {"Click.wav", sg::MakeClick},
            {"Beep.wav", sg::MakeBeep},
            {"Order.wav", sg::MakeOrder},
            {"Victory.wav", sg::MakeVictory},
        };
        // Each track has its own fixed serial, so repeated runs give the same bytes and the
        // streams stay distinguishable.
        const Track tracks[] = {
            {"MainControl.ogg", "Main Control", 0x574B0001, sg::MakeMainControl},
            {"DataSmasher.ogg", "Data Smasher", 0x574B0002, sg::MakeDataSmasher},
            {"Defense.ogg", "Defense", 0x574B0003, sg::MakeDefense},
        };

        std::string error;
        for (const Effect &e : effects) {
            const sg::Mix mix = e.make();
            const std::string path = (outDir / e.file).string();
            // The first failed write stops the run, and the remaining files are not attempted.
            if (!sg::WriteWav(path, mix.Interleave(), mix.channels(), mix.rate(), error)) {
                std::fprintf(stderr, "wirekeep-soundgen: %s\n", error.c_str());
                return 1;
            }
            PrintFigures(e.file, mix);
        }
        for (const Track &t : tracks) {
            const sg::Mix mix = t.make();
            sg::OggOptions options;
            // Quality 0.4 is set here rather than taken from the OggOptions default.
            options.quality = 0.4f;
            options.serial = t.serial;
            // LOOPSTART and LOOPLENGTH are written in frames and mark the whole file as the loop.
            options.comments = {{"TITLE", t.title},
                                {"ARTIST", "Wirekeep"},
                                {"LOOPSTART", "0"},
                                {"LOOPLENGTH", std::to_string(mix.frames())}};
            const std::string path = (outDir / t.file).string();
            if (!sg::WriteOgg(path, mix.Interleave(), mix.channels(), mix.rate(), options, error)) {
                std::fprintf(stderr, "wirekeep-soundgen: %s\n", error.c_str());
                return 1;
            }
            PrintFigures(t.file, mix);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "wirekeep-soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
