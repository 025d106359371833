/*
 * Keeps a sound for each program action and plays it. The value name of an action is its key in
 * the settings: LoadSoundActions reads the text under it and has ParseSoundValue set kind and
 * path, and SaveSoundActions writes back what FormatSoundValue makes. PlaySoundAction only chooses
 * between wave, beep and silence; the sink does the playing.
 */
#include "vxsndact.h"

#include <QString>

#include "vxreg.h"
#include "vxsound.h"

namespace {

const QString kSection = QStringLiteral("Actions Sounds");

}  // namespace

clSndActInfo::clSndActInfo(std::string displayName, std::string valueName, std::string wavePath, int kind,
                           int actionId)
    : DisplayName(std::move(displayName)),
      ValueName(std::move(valueName)),
      WavePath(std::move(wavePath)),
      Kind_(kind),
      ActionId(actionId)
{
}

clSndActInfo::~clSndActInfo() = default;

// The second text is the settings key and may differ from the name shown, as with "InfoDlg".
// Changing it would orphan the sounds users have stored.
std::vector<clSndActInfo> DefaultSoundActions()
{
    return {
        {"Startup", "Startup", "", clSndActInfo::kNone, sndact::kStartup},
        {"Ready", "Ready", "", clSndActInfo::kNone, sndact::kReady},
        {"Abort", "Abort", "", clSndActInfo::kNone, sndact::kAbort},
        {"Failed", "Failed", "", clSndActInfo::kNone, sndact::kFailed},
        {"Information Dialog", "InfoDlg", "", clSndActInfo::kNone, sndact::kInfoDlg},
        {"Warning Dialog", "WarnDlg", "", clSndActInfo::kNone, sndact::kWarnDlg},
        {"Error Dialog", "Error", "", clSndActInfo::kNone, sndact::kErrorDlg},
    };
}

void ParseSoundValue(const std::string& text, clSndActInfo& action)
{
    const std::size_t comma = text.find(',');
    // A missing setting arrives here as an empty text, so loading silences the action rather than
    // keeping its earlier sound.
    if (comma == std::string::npos) {
        action.SetKind(clSndActInfo::kNone);
        action.SetWavePath({});
        return;
    }
    // The leading digits, kept as an unsigned 16-bit number.
    unsigned kind = 0;
    // The mask wraps large numbers instead of refusing them: "65538,x" ends as 2, a wave.
    for (std::size_t i = 0; i < comma && text[i] >= '0' && text[i] <= '9'; ++i)
        kind = (kind * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFFF;
    action.SetKind(kind > clSndActInfo::kWave ? clSndActInfo::kNone : static_cast<int>(kind));
    // Only the first comma separates, so the path may contain commas.
    action.SetWavePath(text.substr(comma + 1));
}

std::string FormatSoundValue(const clSndActInfo& action)
{
    return std::to_string(action.GetKind()) + "," + action.GetWavePath();
}

void LoadSoundActions(std::vector<clSndActInfo>& actions)
{
    for (clSndActInfo& action : actions) {
        const QString value = RegGetString(kSection, QString::fromStdString(action.GetValueName()), QString());
        ParseSoundValue(value.toStdString(), action);
    }
}

void SaveSoundActions(const std::vector<clSndActInfo>& actions)
{
    for (const clSndActInfo& action : actions)
        RegSetString(kSection, QString::fromStdString(action.GetValueName()),
                     QString::fromStdString(FormatSoundValue(action)));
}

void PlaySoundAction(const clSndActInfo& action, SoundSink& sink)
{
    // A wave action without a path stays silent; it does not fall back to the beep.
    if (action.GetKind() == clSndActInfo::kWave && !action.GetWavePath().empty())
        sink.playWave(QString::fromStdString(action.GetWavePath()));
    else if (action.GetKind() == clSndActInfo::kBeep)
        sink.beep();
}
