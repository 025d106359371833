#pragma once

// Where a long operation shows how far it has got: the main dialog's gauge,
// or a recorder in tests.
class clProgressInterface {
public:
    // value 0 to 100; a text that is not null names the step.
    virtual void SetProgress(int value, const char* text) = 0;

protected:
    ~clProgressInterface() = default;
};
