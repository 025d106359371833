#pragma once

// A dialog control as the options see it: it carries the id of the option it
// is bound to and moves one typed value. Check boxes and radio buttons move a
// check state, edits and combo boxes a text. The options library knows no
// window classes; thin adapters (optctlqt.h) and test fakes implement this.

#include <cstdint>
#include <string>

// The value a control moves.
enum class CtlKind : std::uint8_t {
    CheckState,  // check box, radio button
    Text,        // edit, combo box
};

// The check states as options store them: 0 unchecked, 1 checked, 2 grayed
// (neither). Larger values count as checked.
inline constexpr std::uint16_t kCheckOff = 0;
inline constexpr std::uint16_t kCheckOn = 1;
inline constexpr std::uint16_t kCheckGrayed = 2;

class clOptControl {
public:
    virtual ~clOptControl() = default;
    // The id of the option bound to the control.
    virtual std::uint32_t GetId() const = 0;
    virtual CtlKind GetKind() const = 0;
    // Controls of kind CheckState.
    virtual std::uint16_t GetCheck() const { return kCheckOff; }
    virtual void SetCheck(std::uint16_t) {}
    // Controls of kind Text; the text as the bytes an option stores.
    virtual std::string GetText() const { return {}; }
    virtual void SetText(const std::string&) {}
};
