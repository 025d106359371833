/*
 * Stores and reads settings through the RegSet and RegGet functions, and checks when the caller's
 * default is given instead. One test also reads the same values directly through QSettings, which
 * fixes the layout of the store.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include "testsupport/scratchdir.h"
#include "settingsdir.h"
#include "vxreg.h"

namespace {

class Settings : public testing::Test {
protected:
    // A new fixture, and with it a new Dir, is made for each test; the first-run test relies on
    // finding nothing stored.
    SettingsDir Dir;
};

TEST_F(Settings, FirstRunAnswersTheDefaults)
{
    EXPECT_EQ(RegGetDword("Settings", "xPos", 90), 90u);
    EXPECT_EQ(RegGetDword("Settings", "Tip Mode", 2), 2u);
    EXPECT_EQ(RegGetString("Settings", "lastPrj", "/w/DEFAULT.vxf"), "/w/DEFAULT.vxf");
    EXPECT_EQ(RegGetString("Device History", "Device#1", ""), "");
}

TEST_F(Settings, ValuesRoundTripUnderTheirSections)
{
    const QString longPath = "/" + QString(300, 'a') + "/Project.VXF";
    RegSetDword("Settings", "xPos", 123);
    // A stored 0 has to win over the default of 1, so zero must not be taken for a missing value.
    RegSetDword("Settings", "Flyover Buttons", 0);
    // The largest 32-bit value, which would not fit a signed number.
    RegSetDword("Hardware", "comPort", 4294967295u);
    RegSetString("Settings", "lastPrj", longPath);
    RegSetString("Actions Sounds", "Ready", "2,/snd/ready.wav");
    RegSetString("Device History", "Device#3", "Kestrin 27C256");

    EXPECT_EQ(RegGetDword("Settings", "xPos", 90), 123u);
    EXPECT_EQ(RegGetDword("Settings", "Flyover Buttons", 1), 0u);
    EXPECT_EQ(RegGetDword("Hardware", "comPort", 0), 4294967295u);
    EXPECT_EQ(RegGetString("Settings", "lastPrj", ""), longPath) << "no length limit, no change of case";
    EXPECT_EQ(RegGetString("Actions Sounds", "Ready", ""), "2,/snd/ready.wav");
    EXPECT_EQ(RegGetString("Device History", "Device#3", ""), "Kestrin 27C256");
    EXPECT_EQ(RegGetString("Device History", "Device#2", "none"), "none") << "only the value written exists";

    // Where Qt keeps them: the organisation and application, sections as groups.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "KESTRIN", "Vexa for windows");
    EXPECT_EQ(store.value("Settings/xPos").toUInt(), 123u);
    EXPECT_EQ(store.value("Device History/Device#3").toString(), "Kestrin 27C256");
    store.beginGroup("Device History");
    EXPECT_EQ(store.childKeys(), QStringList{"Device#3"});
}

TEST_F(Settings, ANumberStoredAsAnythingButANumberReadsAsTheDefault)
{
    // The same key is overwritten in each pass, so the default comes from refusing the text and
    // not from a missing value. 4294967296 is one more than 32 bits can hold.
    for (const char* stored : {"abc", "-1", "4294967296", "", "1.5"}) {
        RegSetString("Settings", "Tip Mode", stored);
        EXPECT_EQ(RegGetDword("Settings", "Tip Mode", 2), 2u) << stored;
    }
    RegSetString("Settings", "Tip Mode", "1");
    EXPECT_EQ(RegGetDword("Settings", "Tip Mode", 2), 1u) << "a digit text cannot be told from a number";
}

}  // namespace
