/*
 * Turns each sound or help call into one line of text, with its argument, if it has one, after a
 * space, and appends it to Calls in call order; nothing is played or shown. context(7) records
 * "context 7".
 */
#pragma once

// Sound and help services that record what they are asked, for tests.

#include <QString>
#include <QStringList>

#include "vxhelp.h"
#include "vxsound.h"

class RecordingSoundSink : public SoundSink {
public:
    void playWave(const QString& path) override { Calls << "wave " + path; }
    void beep() override { Calls << "beep"; }
    QStringList Calls;
};

class RecordingHelpService : public HelpService {
public:
    void contents() override { Calls << "contents"; }
    void partialKey(const QString& key) override { Calls << "partialKey " + key; }
    void helpOnHelp() override { Calls << "helpOnHelp"; }
    void context(int ctx) override { Calls << QStringLiteral("context %1").arg(ctx); }
    void key(const QString& key) override { Calls << "key " + key; }
    QStringList Calls;
};
