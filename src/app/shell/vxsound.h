#pragma once

// Where the program's sounds go: wave files and the plain beep.

#include <memory>

#include <QString>

class SoundSink {
public:
    virtual ~SoundSink();
    // Plays the wave file; a new sound stops the one still playing.
    virtual void playWave(const QString& path) = 0;
    virtual void beep() = 0;
};

// The speakers, through Qt Multimedia; silent where there is no audio
// device. A wave file that does not exist costs a beep.
std::unique_ptr<SoundSink> MakeAudioSoundSink();
