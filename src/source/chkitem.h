#pragma once

// One entry of a check list: its text, its check state and a value of the
// caller's. A plain record; the check list control only points to entries
// that its owner keeps.

#include <cstdint>
#include <string>

class clCheckListItem {
public:
    clCheckListItem() = default;
    // Three-state when the state is 2.
    clCheckListItem(const char* text, int state);

    void SetText(const char* text);
    const std::string& GetText() const { return Text; }
    // The text cut to max - 1 characters, as into a buffer of max characters.
    std::string GetText(int max) const;

    void Check() { State = 1; }
    void Uncheck() { State = 0; }
    // State 2, and three-state on.
    void SetIndeterminate();
    // 0 Uncheck, 1 Check, 2 SetIndeterminate; any other value Uncheck.
    void SetState(int state);
    int GetState() const { return State; }
    bool IsChecked() const { return State == 1; }
    bool IsIndeterminate() const { return State == 2; }
    // Switching it off while indeterminate checks the entry.
    void SetThreeState(bool on);
    bool IsThreeState() const { return ThreeState; }
    void SetData(std::uint32_t data) { Data = data; }
    std::uint32_t GetData() const { return Data; }
    // Without three-state: checked becomes unchecked, anything else checked;
    // with it: unchecked, checked, indeterminate, unchecked again.
    void Toggle();

private:
    std::string Text;
    int State = 0;  // 0 unchecked, 1 checked, 2 indeterminate
    bool ThreeState = false;
    std::uint32_t Data = 0;
};
