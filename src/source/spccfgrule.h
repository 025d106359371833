#pragma once

// The rules of the configuration-byte pages, apart from their widgets: which
// buttons each of the four page kinds offers, the texts of the byte list,
// what a typed value stores, and the option bit that the fourth kind keeps
// in the buffer's last byte, keyed on the device code.

#include <cstdint>
#include <string>

#include "sbasedlg.h"

class clVXHugeBufIntr;

// The option bit of a device of the fourth kind.
struct CfgBitRule {
    bool listShown;        // the byte list is shown beside the box
    const char* text;      // the box's text
    std::uint8_t mask;     // the bit of the last byte that the box shows
    bool tickedWhenSet;    // ticked when that bit is set (else when clear)
    std::uint8_t ticked;   // the last byte written when the box is ticked
    std::uint8_t cleared;  // and when it is cleared
    bool programGated;     // Program only while the box is ticked
};

// The rule of a device code.
[[nodiscard]] const CfgBitRule& CfgBitRuleFor(std::uint16_t chipCode);
[[nodiscard]] bool CfgBitTicked(const CfgBitRule& rule, std::uint8_t lastByte);

// A row's label "# 00", "# 01", ...: its index, not the device address.
[[nodiscard]] std::string CfgRowText(std::uint32_t row);
// A byte as "%02Xh".
[[nodiscard]] std::string CfgValueText(std::uint8_t value);
// A typed value: a number from 0 to FFh; -1 for a text that is none, or a
// number out of that range (the edit is dropped without a word).
[[nodiscard]] int CfgParseValue(const char* text);

// The page of a configuration space on its buffer (borrowed; may be null or
// empty). kind is one of Cnfg, CnfgSpec, CnfgSpec1 and CnfgSpec2.
class clCfgPageRules {
public:
    clCfgPageRules(SPC_PAGE kind, std::uint16_t chipCode, clVXHugeBufIntr* buf);

    SPC_PAGE GetKind() const { return Kind; }
    // Rows of the byte list: one per byte, the fourth kind's last excepted.
    [[nodiscard]] std::uint32_t RowCount() const;
    // The byte of a row, as the list shows it.
    [[nodiscard]] std::string ValueText(std::uint32_t row) const;
    // Stores a typed value into the byte of the row; false when the text
    // was dropped (not a number, or beyond a byte) and nothing changed. A
    // failed hand-on to the programmer keeps the byte changed.
    [[nodiscard]] bool StoreText(std::uint32_t row, const char* text);

    // The fourth kind's option bit; the box exists only where the buffer has
    // a byte to keep it in.
    [[nodiscard]] bool HasBit() const;
    [[nodiscard]] const CfgBitRule& BitRule() const { return *Rule; }
    [[nodiscard]] bool BitTicked() const;
    // Writes the whole last byte for the box's new state.
    void StoreBit(bool ticked);

    // Whether the page offers the action; erasable: the device can be
    // erased.
    [[nodiscard]] bool IsActionAvail(int action, bool erasable) const;

private:
    [[nodiscard]] std::uint8_t LastByte() const;

    SPC_PAGE Kind;
    const CfgBitRule* Rule;
    clVXHugeBufIntr* Buf;
};
