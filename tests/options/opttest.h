#pragma once

// What the option tests share: small option classes, byte strings of records
// and a control fake.

#include <cstdint>
#include <sstream>
#include <string>

#include "bscopt.h"
#include "optctl.h"

// A leaf of T with a default and a validity the test sets; it counts its
// destructions.
template <class T>
class TestOpt : public TBscOpt<T> {
public:
    TestOpt(std::uint32_t id, std::uint16_t priority, T def = T{}, int* deaths = nullptr)
        : TBscOpt<T>(id, priority), Default(def), Deaths(deaths)
    {
        this->GetValue() = def;
    }
    ~TestOpt() override
    {
        if (Deaths)
            ++*Deaths;
    }
    using TBscOpt<T>::IsValid;
    using TBscOpt<T>::SetDefault;
    bool IsValid() override { return Valid; }
    void SetDefault() override { this->GetValue() = Default; }

    bool Valid = true;
    T Default;

private:
    int* Deaths;
};

// Little-endian bytes of a number.
inline std::string LE(std::uint64_t value, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>(value >> (8 * i)));
    return s;
}

// A record: id, size, value, trailer.
inline std::string Record(std::uint16_t id, const std::string& value)
{
    return LE(id, 2) + LE(value.size(), 4) + value + LE(0, 2);
}

inline const std::string kHeader = "\x0C" "KTR-Vexa.W32";

class FakeControl : public clOptControl {
public:
    FakeControl(std::uint32_t id, CtlKind kind) : Id(id), Kind(kind) {}
    std::uint32_t GetId() const override { return Id; }
    CtlKind GetKind() const override { return Kind; }
    std::uint16_t GetCheck() const override { return Check; }
    void SetCheck(std::uint16_t state) override { Check = state; }
    std::string GetText() const override { return Text; }
    void SetText(const std::string& text) override { Text = text; }

    std::uint32_t Id;
    CtlKind Kind;
    std::uint16_t Check = 0;
    std::string Text;
};
