#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/scratchdir.h"
#include "vxsound.h"

namespace {

// Where there is no audio device (as on a build machine) the sounds are
// silent: nothing fails, whatever the file.
TEST(Sounds, PlayingWithoutAnAudioDeviceIsSilent)
{
    const ScratchDir dir;
    const auto garbage = dir.Get() / "not-a-wave.wav";
    std::ofstream(garbage) << "RIFF? no";
    const auto sink = MakeAudioSoundSink();
    sink->playWave(QString::fromStdString((dir.Get() / "missing.wav").string()));
    sink->playWave(QString::fromStdString(garbage.string()));
    sink->playWave(QString::fromStdString(garbage.string()));
    sink->beep();
    SUCCEED();
}

}  // namespace
