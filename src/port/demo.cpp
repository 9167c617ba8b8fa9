// Demos written as the game goes: a temporary file beside the target, renamed
// over it when the game ends, so that the old demo survives anything until
// the new one is whole.

#include "port/demo.h"

#include <chrono>
#include <cstdio>

#include "platform/i_file.h"
#include "port/script.h"

static I_Stream demo;
static ScriptRecorder recorder;
static std::chrono::steady_clock::time_point lastwrite;
static bool reported;
static bool inmemory;
static std::string sofar, sofarkept; // the demo in memory so far, and its kept game

static const char HEADER[] =
    "# Recorded by wirekeep; play it with wirekeep --playback or wirekeep-replay.\n";

//
// Writes the lines made so far. The run of polls still going on is written
// as a line of its own and goes on in the next one, which plays back the
// same, so that a game killed at any moment leaves a script of everything
// up to the last write. A failure is said once, when it happens.
//
static void WriteLines()
{
    recorder.Finish();
    if (inmemory) {
        sofar += recorder.text;
        recorder.text.clear();
        return;
    }
    if (!recorder.text.empty() && !I_StreamWrite(demo, recorder.text) && !reported) {
        fprintf(stderr, "wirekeep: %s; the demo will not be kept\n",
                I_Printable(demo.error).c_str());
        reported = true;
    }
    recorder.text.clear();
    lastwrite = std::chrono::steady_clock::now();
}

std::string I_StartDemo(const std::string &path)
{
    std::string why = I_OpenStream(I_AbsolutePath(path), demo);
    if (why.empty() && !I_StreamWrite(demo, HEADER))
        why = I_CloseStream(demo);
    lastwrite = std::chrono::steady_clock::now();
    return why;
}

void I_DemoOptions(const I_GameOptions &o)
{
    recorder.text = ScriptOptionsLine(o);
    WriteLines();
}

std::string I_DemoContinued(const std::string &kept, uint32_t crc, uint32_t frames)
{
    if (inmemory) {
        sofar = HEADER;
        sofarkept = kept;
        recorder = ScriptRecorder();
        recorder.text = ScriptKeptGameLine(crc) + "# It goes on from the game the link holds.\n" +
                        ScriptFramesBefore(frames);
        WriteLines();
        return "";
    }
    std::string beside = demo.path + ".wks";
    std::string why =
        I_WriteOutput(beside, [&](const std::string &name) { return I_WriteBytes(name, kept); });
    recorder.text = ScriptKeptGameLine(crc) + "# It goes on from the game in " +
                    beside.substr(beside.rfind('/') + 1) + ": wirekeep-replay --continue it.\n";
    recorder.text += ScriptFramesBefore(frames);
    WriteLines();
    return why;
}

void I_DemoPoll(const uint8_t buttons[JB_COUNT])
{
    recorder.Poll(buttons);
    if (!inmemory && std::chrono::steady_clock::now() - lastwrite >= std::chrono::milliseconds(900))
        WriteLines();
}

std::string I_EndDemo()
{
    WriteLines();
    return I_CloseStream(demo);
}

void I_RecordInMemory()
{
    inmemory = true;
    sofar = HEADER;
    sofarkept.clear();
    recorder = ScriptRecorder();
}

std::string I_DemoSoFar(std::string &kept)
{
    ScriptRecorder now = recorder;
    kept = sofarkept;
    return sofar + now.Finish();
}
