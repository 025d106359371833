#pragma once

// What the device selection page lists: the vendors and devices of the
// database that a typed filter matches, the devices of the chosen vendor,
// the counter and information texts, and the history of chosen devices.
// Plain logic over the database; the page only shows it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class clDataBase;

// The filter's letters appear in the text in this order, with anything
// between them; "?" takes exactly the letter after the previous match. Both
// are upper case; the empty filter matches every text.
[[nodiscard]] bool DeviceFilterMatch(std::string_view filter, std::string_view text);

// A memory size as the information text writes it, with its leading blank:
// " (100b)", " (2KB)", " (1.5KB)".
[[nodiscard]] std::string BufferSizeText(std::uint32_t bytes);

// The history after a device was chosen: the new entry first, then the old
// entries that differ from it, at most seven.
[[nodiscard]] std::vector<std::string> UpdateDeviceHistory(const std::string& chosen,
                                                           const std::vector<std::string>& old);
inline constexpr int kDeviceHistorySize = 7;

class clDeviceFilter {
public:
    struct Vendor {
        int Id = 0;  // record number; 0 stands for "all devices"
        std::string Name;
    };
    struct Device {
        std::uint16_t Code = 0;  // the device id that projects store
        int VendorId = 0;
        int Type = 0;
        std::string Name;
        std::string AdapterName;
    };
    struct Counters {
        std::uint32_t Total = 0;
        std::uint32_t NameFiltered = 0;
        std::uint32_t VendorFiltered = 0;
        std::uint32_t Group = 0;
    };
    struct Group {
        std::vector<const Device*> Devices;
        Counters Count;
        // Exactly one device matched, by its vendor and name: choose it at once.
        bool SelectFirst = false;
    };

    // Reads every vendor and device header of the database, which must
    // outlive the filter.
    explicit clDeviceFilter(const clDataBase& database);

    // The vendors to list for the filter text (any case): "all devices"
    // first when some device's name matches, then every vendor that has a
    // device whose vendor and name match, by name.
    [[nodiscard]] std::vector<Vendor> ApplyFilter(std::string_view filter);
    // The devices of the last filter that the vendor item shows (0: those
    // whose name matched).
    [[nodiscard]] Group SelectVendor(int vendorId) const;
    // The counters when no vendor is listed.
    [[nodiscard]] Counters EmptyCounters() const;

    [[nodiscard]] static std::string CounterText(const Counters& counters);
    // What the page tells of a device: name, vendor, type, adapter, voltage,
    // lock bits and memory areas.
    [[nodiscard]] std::string InfoText(std::uint16_t code) const;
    // "<vendor> <device>", the form of a history entry.
    [[nodiscard]] std::string HistoryEntry(std::uint16_t code) const;

    [[nodiscard]] const std::vector<Device>& GetDevices() const { return Devices; }
    [[nodiscard]] const Device* FindDevice(std::uint16_t code) const;

private:
    [[nodiscard]] std::string VendorName(int id) const;

    const clDataBase& DataBase;
    std::vector<Vendor> Vendors;
    std::vector<Device> Devices;
    // Per device: its vendor-and-name text matches, its name matches.
    std::vector<bool> VendorText;
    std::vector<bool> NameText;
};
