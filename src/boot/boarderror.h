#pragma once

#include <array>

// Failure codes of the boot library, as its callers and dllError know them.
namespace BootError {
inline constexpr int InternalError = 1;
inline constexpr int NoImage = 9;
inline constexpr int NotConnected = 10;
inline constexpr int BoardError = 11;
inline constexpr int WrongDevice = 12;
inline constexpr int ResetError = 13;
inline constexpr int AccessDenied = 23;
inline constexpr int MonitorError9 = 24;
}  // namespace BootError

// The code of the last failure and its message. A failure that sets no code
// leaves the earlier one in place. Never allocates, so that it can be set
// while an exception is being handled.
class CBoardError {
public:
    virtual ~CBoardError() = default;

    // No failure: code 0, empty text.
    void Reset();
    // Records a failure code and its message.
    void Set(int code);

    int Code() const { return Code_; }
    char* Text() { return Text_.data(); }

private:
    int Code_ = 0;
    std::array<char, 1024> Text_{};
};

// The error code for an error number that the monitor reports.
int MonitorErrorCode(unsigned char number);
