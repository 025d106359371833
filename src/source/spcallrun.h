#pragma once

// What the All page does over the spaces checked in its list, apart from
// its widgets: one signature check and one erase for the whole device, then
// every blank check, then each space's own Program; Read, Checksum, Verify
// and Blank Check space by space, Erase through the first space that offers
// it. The spaces are reached through a small interface so that the order
// can be tested with spaces that only log.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chkitem.h"
#include "spcsteps.h"

class clOptSrvInterface;

// A space as the All page drives it (the space's page).
class clAllSpace {
public:
    virtual ~clAllSpace() = default;
    [[nodiscard]] virtual bool IsActionAvail(int action) = 0;
    // Programs the space without its own automatic steps.
    virtual void Program() = 0;
    virtual void Read() = 0;
    [[nodiscard]] virtual std::uint32_t ChkSum() = 0;
    virtual void Verify() = 0;
    virtual void BlnkChk() = 0;
    // The space's Erase, with its own signature check.
    virtual void Erase() = 0;
    [[nodiscard]] virtual std::uint16_t GetChkSum() = 0;
};

// The steps that are done once for the whole device.
class clAllDevice {
public:
    virtual ~clAllDevice() = default;
    virtual void SigChk() = 0;
    // The erase of the whole device (a one-byte buffer "EraseAll" of space 0).
    virtual void EraseAll() = 0;
};

// A tab's text as an entry shows it: without the '&' that marks a key ("&&"
// stands for one '&'), at most 29 characters.
[[nodiscard]] std::string AllEntryText(const std::string& tabText);

class clSpcAllRun {
public:
    // items: the entries of the list (borrowed); spaceOf(i): the space of
    // entry i, null when it has none (such an entry is skipped).
    clSpcAllRun(std::vector<clCheckListItem>& items, std::function<clAllSpace*(std::size_t)> spaceOf);

    // Settings, Open and Save always; Memory never; the device operations
    // when some checked space offers the same.
    [[nodiscard]] bool IsActionAvail(int action);
    // Every failure leaves at once: a failed signature check, erase or
    // blank check programs nothing.
    // opts: the project's automatic steps and the device's signature check
    // (the page's own answers are not read).
    void DoProgram(const ProgramSteps& opts, clAllDevice& device);
    void Read();
    // The 16-bit sum of the spaces' checksums.
    [[nodiscard]] std::uint16_t ChkSum();
    // Verifies every checked space; a verify failure of one is noted and
    // the next is verified. True when some space failed. Any other failure
    // leaves at once, and the failures noted so far are dropped with it.
    [[nodiscard]] bool Verify();
    void BlnkChk();
    void Erase();
    // The 16-bit sum of the checked spaces' buffer checksums (of those that
    // offer a checksum).
    [[nodiscard]] std::uint16_t GetChkSum();
    // Direction 1 puts the project's check states into the entries, 0 the
    // entries into the project; an entry's data is its option block, and one
    // of block 0 has no options.
    void TransferOpt(int direction, clOptSrvInterface& server);

private:
    // The checked entries' spaces that offer the action, in list order.
    std::vector<clAllSpace*> Offering(int action);

    std::vector<clCheckListItem>& Items;
    std::function<clAllSpace*(std::size_t)> SpaceOf;
};
