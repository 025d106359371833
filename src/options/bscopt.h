#pragma once

// The leaves of the option tree: one persistent setting with a numeric id, a
// switch and a save priority. A leaf writes itself into the project file as
// one record
//     u16 id (low 16 bits) | u32 size | size bytes of value | u16 0
// reads that record back, moves its value to and from the dialog control
// bound to it (the control carries the option's id), and copies its value to
// and from another option of the same value type.

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

#include "srvdata.h"
#include "srvutil.h"

// What every leaf shares: switch, priority, id and the record around the value.
class clOptLeaf : public clOptSrvInterface {
public:
    clOptLeaf(std::uint32_t id, std::uint16_t priority) : Priority(priority), Id(id) {}
    clOptLeaf(const clOptLeaf&) = delete;
    clOptLeaf& operator=(const clOptLeaf&) = delete;

    std::uint32_t GetId() const { return Id.Get(); }

    void SwitchOn() override { Switch.On(); }
    void SwitchOff() override { Switch.Off(); }
    bool IsOff() const override { return Switch.IsOff(); }
    bool IsOn() const override { return Switch.IsOn(); }
    void GetPriority(clPriority& out) const override { out.Assign(Priority); }
    void Load(std::istream&) override {}
    void Save(std::ostream&) override {}
    int IsSupported() const override { return 1; }
    bool IsIdExist(const clIDInterface& id) const override { return Id.IsEqual(id); }

    using clOptSrvInterface::IsValid;
    using clOptSrvInterface::SetDefault;
    // Own id: switch on or off; else nothing.
    void SwitchOn(const clIDInterface& id) override;
    void SwitchOff(const clIDInterface& id) override;
    // Own id and on: IsValid(); else true.
    bool IsValid(const clIDInterface& id) override;
    // The rest act only for the own id on a switched-on leaf.
    void SetDefault(const clIDInterface& id) override;
    void GetData(const clIDInterface& id, clOptSrvInterface& destination) override;
    void SetData(const clIDInterface& id, const clOptSrvInterface& source) override;
    // The rest of the record, whatever the id and the switch: ReadBody, then
    // the trailer.
    void ReadRecord(std::istream& stream, const clIDInterface& id) override;
    // Writes the record and its trailer when current is the leaf's priority;
    // next := the leaf's priority when that is below current, else current.
    void SavePass(std::ostream& stream, const clPriority& current, clPriority& next) override;

    // The size field and the value within it. A value the record does not
    // hold in its size, or one IsValid() refuses, leaves the default.
    virtual void ReadBody(std::istream& stream);
    // The id, the size field and the value, without the trailer.
    virtual void WriteRecord(std::ostream& stream);

protected:
    virtual clDataInterface& Value() = 0;
    virtual const clDataInterface& Value() const = 0;

private:
    // Whether the id is the own one and the leaf is on.
    bool Reaches(const clIDInterface& id) const { return Switch.IsOn() && Id.IsEqual(id); }

    clSwitch Switch;
    clPriority Priority;
    clID<clVXOptIDType> Id;
};

// A leaf holding one value of T: unsigned char, bool, unsigned short, the
// 32-bit unsigned numbers, a text or a device buffer. Each option class
// supplies IsValid() and SetDefault().
template <class T>
class TBscOpt : public clOptLeaf {
public:
    // Numbers start at 0, a text empty, a buffer without memory.
    TBscOpt(std::uint32_t id, std::uint16_t priority) : clOptLeaf(id, priority) {}

    T& GetValue() { return Data.Get(); }
    const T& GetValue() const { return Data.Get(); }

    // An unsigned short with a check state, a text with a text control;
    // every other pairing (and every direction but 0 and 1) does nothing. A
    // value from the control that IsValid() refuses is dropped. Answers 0.
    unsigned Transfer(int direction, clOptControl& control) override;
    // Both options of this value type: the destination takes the source's
    // value. A buffer is never copied.
    void CopyData(clOptSrvInterface& destination, const clOptSrvInterface& source) override;

protected:
    clDataInterface& Value() override { return Data; }
    const clDataInterface& Value() const override { return Data; }

private:
    clData<T> Data;
};

template <class T>
unsigned TBscOpt<T>::Transfer(int direction, clOptControl& control)
{
    if (direction != 0 && direction != 1)
        return 0;
    if constexpr (std::is_same_v<T, std::uint16_t>) {
        if (control.GetKind() != CtlKind::CheckState)
            return 0;
        if (direction == 1) {
            control.SetCheck(GetValue());
        } else {
            const T old = GetValue();
            GetValue() = control.GetCheck();
            if (!IsValid())
                GetValue() = old;
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (control.GetKind() != CtlKind::Text)
            return 0;
        if (direction == 1) {
            control.SetText(GetValue());
        } else {
            std::string old = GetValue();
            std::string text = control.GetText();
            // A stored text ends at its first 0 byte.
            text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
            GetValue() = std::move(text);
            if (!IsValid())
                GetValue() = std::move(old);
        }
    }
    return 0;
}

template <class T>
void TBscOpt<T>::CopyData(clOptSrvInterface& destination, const clOptSrvInterface& source)
{
    if constexpr (!std::is_same_v<T, clVXHugeBuffer>) {
        auto* to = dynamic_cast<TBscOpt<T>*>(&destination);
        const auto* from = dynamic_cast<const TBscOpt<T>*>(&source);
        if (to && from && to != from)
            to->GetValue() = from->GetValue();
    }
}
