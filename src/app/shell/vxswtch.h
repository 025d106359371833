#pragma once

// The program's own command-line switches. The communication library reads
// its switches from the same argument list with a table of its own; the two
// share the text "Demo", which only the library acts on.

#include <cstdint>

#include "clswtch.h"

class clVxSwtch : public virtual clSwtch {
public:
    // The ranges a numeric switch must lie in to count; a value outside is
    // ignored as if the switch were not given.
    static constexpr std::int32_t kMaxLastCom = 100;
    static constexpr std::int32_t kMinConnCom = 1;
    static constexpr std::int32_t kMaxConnCom = 255;
    static constexpr std::int32_t kMinSizeKb = 1;
    static constexpr std::int32_t kMaxSizeKb = 4194303;

    // argv as the program holds it after Qt removed the options it knows.
    clVxSwtch(int argc, char** argv);
    ~clVxSwtch() override;

    // Registers the ids and their texts; called once by the constructor.
    virtual void AddSwitches();

    // "P:": 1 and the text after it when given (value points into the
    // table's own copy of the arguments).
    [[nodiscard]] int GetPrjFile(const char*& value);
    // "LastCom:" (0 to 100), "Com:" (1 to 255), "Size:" in KB (1 to
    // 4194303): 1 and the value when given, wholly a number and in range;
    // else 0 and value unchanged.
    [[nodiscard]] int GetLastCom(std::int32_t& value);
    [[nodiscard]] int GetConnCom(std::int32_t& value);
    [[nodiscard]] int GetSize(std::int32_t& value);
    // "Scan" and "FREQ": non-zero when given exactly.
    [[nodiscard]] int IsScan();
    [[nodiscard]] int IsFreq();

private:
    int GetRanged(const char* id, std::int32_t low, std::int32_t high, std::int32_t& value);
};
