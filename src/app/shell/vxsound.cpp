#include "vxsound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

SoundSink::~SoundSink() = default;

namespace {

class AudioSoundSink : public SoundSink {
public:
    // A file that turns out to be no wave the device can play costs a beep too.
    AudioSoundSink()
    {
        QObject::connect(&Effect, &QSoundEffect::statusChanged, [this] {
            if (Effect.status() == QSoundEffect::Error)
                beep();
        });
    }

    void playWave(const QString& path) override
    {
        const QFileInfo wave(path);
        if (!wave.isFile() || !wave.isReadable()) {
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
