// wirekeep-soundcheck DATADIR
//
// Checks the game's generated sound files and prints their figures. Exits
// non-zero if any file is missing or breaks a rule (see check.h).
#include "check.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace sc = wirekeep::soundcheck;

namespace {

// Prints each problem under the file line it belongs to; an empty list prints nothing.
void PrintProblems(const std::vector<std::string> &problems)
{
    for (const std::string &p : problems)
        std::printf("    FAIL: %s\n", p.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 marks a usage error, kept apart from 1, which means failed checks.
    if (argc != 2) {
        // Falls back to a fixed program name when argc is 0 and argv[0] cannot be used.
        std::fprintf(stderr, "usage: %s DATADIR\n", argc > 0 ? argv[0] : "wirekeep-soundcheck");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // Counts every problem plus one for each file that fails to load; any nonzero total makes the
    // exit code 1.
    int failures = 0;
    std::vector<double> effectRms, musicRms;

    for (const char *name : {"Click.wav", "Beep.wav", "Order.wav", "Victory.wav"}) {
        sc::Audio audio;
        std::string error;
        // An unreadable file counts as a single failure and contributes no RMS to the balance
        // check below.
        if (!sc::LoadWav((dir / name).string(), audio, error)) {
            std::printf("%-16s FAIL: %s (the wirekeep-sounds target, part of ALL, makes it)\n",
                        name, error.c_str());
            ++failures;
            continue;
        }
        // Effect limits are looked up by file name, so each effect can carry its own rules.
        const sc::Verdict v = sc::CheckEffect(audio, sc::LookUpEffectLimits(name));
        const sc::Figures &f = v.figures;
        std::printf("%-16s %d ch %5d Hz %2d bit %7.3f s  peak %7.2f dBFS  rms %7.2f dBFS  %s\n",
                    name, audio.channels, audio.rate, audio.bits, f.seconds, f.peakDb, f.rmsDb,
                    v.ok() ? "ok" : "FAIL");
        PrintProblems(v.problems);
        failures += static_cast<int>(v.problems.size());
        // The RMS is kept even when the file failed its own checks, so the balance check still
        // sees every loaded effect.
        effectRms.push_back(f.rmsDb);
    }

    for (const char *name : {"MainControl.ogg", "DataSmasher.ogg", "Defense.ogg"}) {
        sc::Audio audio;
        std::string error;
        if (!sc::LoadOgg((dir / name).string(), audio, error)) {
            std::printf("%-16s FAIL: %s (the wirekeep-sounds target, part of ALL, makes it)\n",
                        name, error.c_str());
            ++failures;
            continue;
        }
        // Tracks are checked without per-file limits; the figures include the quietest level and
        // the seam step against the mean step.
        const sc::Verdict v = sc::CheckTrack(audio);
        const sc::Figures &f = v.figures;
        std::printf("%-16s %d ch %5d Hz        %7.3f s  peak %7.2f dBFS  rms %7.2f dBFS  "
                    "quietest %7.2f dBFS  seam %.5f / mean step %.5f = %.2f  %s\n",
                    name, audio.channels, audio.rate, f.seconds, f.peakDb, f.rmsDb, f.quietestDb,
                    f.seamStep, f.meanStep, f.seamRatio, v.ok() ? "ok" : "FAIL");
        PrintProblems(v.problems);
        failures += static_cast<int>(v.problems.size());
        musicRms.push_back(f.rmsDb);
    }

    // Compares effect loudness against music loudness with the shared margin; each returned string
    // is one problem and one failure.
    const std::vector<std::string> balance =
        sc::CheckBalance(effectRms, musicRms, sc::kBalanceMarginDb);
    PrintProblems(balance);
    failures += static_cast<int>(balance.size());

    std::printf("%s\n", failures == 0 ? "all sound files pass" : "sound files FAILED");
    return failures == 0 ? 0 : 1;
}
