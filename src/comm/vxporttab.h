#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/serial_line.h"
#include "vxexport.h"

// The key under which the serial-port driver's caller opened a port (not the
// COM number).
class VXPortTableKey {
public:
    VXPortTableKey(std::uint32_t key) : Key_(key) {}
    std::uint32_t Key() const { return Key_; }
    bool operator==(const VXPortTableKey&) const = default;

private:
    std::uint32_t Key_;
};

// An open port: its line and the queue sizes given when it was opened. The
// value owns the line, so it can be moved but never copied: two values must
// not share one open device.
class VXPortTableValue {
public:
    explicit VXPortTableValue(std::unique_ptr<pl::SerialLine> handle) : Handle_(std::move(handle)) {}

    pl::SerialLine* Handle() const { return Handle_.get(); }
    std::uint32_t RxQueue() const { return RxQueue_; }
    std::uint32_t TxQueue() const { return TxQueue_; }

private:
    friend class VXPortTable;  // the sizes are stored through the table

    std::unique_ptr<pl::SerialLine> Handle_;
    std::uint32_t RxQueue_ = 0;
    std::uint32_t TxQueue_ = 0;
};

// A key with its port and the line state as the port was opened with.
class VXPortTableElement {
public:
    VXPortTableElement(VXPortTableKey key, VXPortTableValue value, const pl::LineSettings& lineState)
        : Key_(key), Value_(std::move(value)), LineState_(lineState)
    {
    }

    const VXPortTableKey& Key() const { return Key_; }
    const VXPortTableValue& Value() const { return Value_; }
    const pl::LineSettings& LineState() const { return LineState_; }

private:
    friend class VXPortTable;

    VXPortTableKey Key_;
    VXPortTableValue Value_;
    pl::LineSettings LineState_;
};

// The ports the serial-port driver has open, in the order they were added;
// no two with the same key (the driver refuses a key that is present).
// Destroying the table closes the ports it still holds.
class VX_EXPORT VXPortTable {
public:
    bool Contains(VXPortTableKey key) const { return Find(key) != nullptr; }
    // Null when no port has the key.
    pl::SerialLine* HandleOf(VXPortTableKey key) const;
    // 0 when no port has the key.
    std::uint32_t RxQueueOf(VXPortTableKey key) const;
    std::uint32_t TxQueueOf(VXPortTableKey key) const;
    // Null when no port has the key.
    const pl::LineSettings* LineStateOf(VXPortTableKey key) const;
    // Nothing happens when no port has the key.
    void SetRxQueue(VXPortTableKey key, std::uint32_t n);
    void SetTxQueue(VXPortTableKey key, std::uint32_t n);
    // Later ports move down by one.
    void Remove(VXPortTableKey key);
    void Add(VXPortTableElement element) { Elements_.push_back(std::move(element)); }

private:
    const VXPortTableElement* Find(VXPortTableKey key) const;
    VXPortTableElement* Find(VXPortTableKey key);

    std::vector<VXPortTableElement> Elements_;
};
