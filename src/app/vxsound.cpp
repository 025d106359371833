#include "vxsound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

SoundSink::~SoundSink() = default;

namespace {

class AudioSoundSink : public SoundSink {
public:
    void playWave(const QString& path) override
    {
        if (!QFileInfo(path).isFile()) {
            beep();
            return;
        }
        Effect.stop();
        Effect.setSource(QUrl::fromLocalFile(path));
        Effect.play();
    }
    void beep() override { QApplication::beep(); }

private:
    QSoundEffect Effect;
};

}  // namespace

std::unique_ptr<SoundSink> MakeAudioSoundSink() { return std::make_unique<AudioSoundSink>(); }
