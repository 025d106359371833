#pragma once

// The sound actions: which sound the program makes when it starts, when an
// operation ends, is aborted or fails, and when a report is shown. Each is
// kept in the settings as "<kind>,<wave path>".

#include <string>
#include <vector>

class SoundSink;

class clSndActInfo {
public:
    enum Kind : int { kNone = 0, kBeep = 1, kWave = 2 };

    clSndActInfo() = default;
    clSndActInfo(std::string displayName, std::string valueName, std::string wavePath, int kind, int actionId);
    clSndActInfo(const clSndActInfo&) = default;
    clSndActInfo& operator=(const clSndActInfo&) = default;
    virtual ~clSndActInfo();

    // Actions are told apart by their id.
    bool operator==(const clSndActInfo& other) const { return ActionId == other.ActionId; }

    const std::string& GetDisplayName() const { return DisplayName; }
    const std::string& GetValueName() const { return ValueName; }
    const std::string& GetWavePath() const { return WavePath; }
    int GetKind() const { return Kind_; }
    int GetActionId() const { return ActionId; }
    void SetWavePath(std::string path) { WavePath = std::move(path); }
    void SetKind(int kind) { Kind_ = kind; }

private:
    std::string DisplayName;
    std::string ValueName;
    std::string WavePath;
    int Kind_ = kNone;
    int ActionId = -1;
};

// The ids by which the program asks for a sound.
namespace sndact {
inline constexpr int kStartup = 17;
inline constexpr int kReady = 13;
inline constexpr int kAbort = 10;
inline constexpr int kFailed = 11;
inline constexpr int kInfoDlg = 15;
inline constexpr int kWarnDlg = 16;
inline constexpr int kErrorDlg = 14;
}  // namespace sndact

// The seven actions in list order, without sounds.
[[nodiscard]] std::vector<clSndActInfo> DefaultSoundActions();

// The settings form of an action's sound: kind and path from "<kind>,<path>"
// (no digits read as 0, a kind above 2 or a text without a comma as no
// sound), and back.
void ParseSoundValue(const std::string& text, clSndActInfo& action);
[[nodiscard]] std::string FormatSoundValue(const clSndActInfo& action);

// The actions' sounds from the settings ("Actions Sounds"), and back.
void LoadSoundActions(std::vector<clSndActInfo>& actions);
void SaveSoundActions(const std::vector<clSndActInfo>& actions);

// Makes the action's sound: its wave file (when it names one), the beep, or
// nothing.
void PlaySoundAction(const clSndActInfo& action, SoundSink& sink);
