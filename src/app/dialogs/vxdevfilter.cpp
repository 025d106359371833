/*
 * Matches devices against a filter text and produces the texts shown for them, without any user
 * interface. The constructor copies the vendors and device headers out of the database once.
 * ApplyFilter then marks each device twice, by vendor with name and by name alone, and returns the
 * vendors to list. SelectVendor builds its group from those marks, so its result belongs to the
 * latest ApplyFilter call. Details of a single device are read from the database only when
 * InfoText asks for them.
 */
#include "vxdevfilter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "dbase32.h"

namespace {

// Changes only the letters a to z, independent of the locale; other bytes, such as those of UTF-8
// characters, pass through unchanged.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

// A number with a fixed count of decimals, whatever the process's locale.
std::string Fixed(double value, int decimals)
{
    char text[32];
    // to_chars writes no terminating zero, so the end of the text is taken from the pointer it
    // returns.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

const char* TypeText(int type)
{
    switch (type) {
    case 1:
    case 2: return "Eprom";
    case 3: return "uC";
    case 4: return "Pld";
    default: return "????";
    }
}

}  // namespace

bool DeviceFilterMatch(std::string_view filter, std::string_view text)
{
    // The filter's characters must occur in this order but may have others between them: "2C6"
    // matches "XY27C64". Taking the earliest occurrence leaves the most text for the rest. A '?'
    // uses up exactly one character, so "?A" does not match "A". An empty filter matches
    // everything. The comparison is case sensitive, so callers raise both sides first.
    std::size_t p = 0;
    for (const char c : filter) {
        if (c == '?') {
            if (p >= text.size())
                return false;
            ++p;
            continue;
        }
        const std::size_t found = text.find(c, p);
        if (found == std::string_view::npos)
            return false;
        p = found + 1;
    }
    return true;
}

std::string BufferSizeText(std::uint32_t bytes)
{
    // 512 gives " (512b)", 2048 gives " (2KB)" and 1536, not a whole number of KB, gives "
    // (1.5KB)".
    if (bytes < 1024)
        return " (" + std::to_string(bytes) + "b)";
    if (bytes % 1024 == 0)
        return " (" + std::to_string(bytes / 1024) + "KB)";
    return " (" + Fixed(bytes / 1024.0, 1) + "KB)";
}

std::vector<std::string> UpdateDeviceHistory(const std::string& chosen, const std::vector<std::string>& old)
{
    std::vector<std::string> history{chosen};
    for (const std::string& entry : old) {
        // Tested before each insertion, so the result never exceeds the limit, counting the chosen
        // entry. Choosing B from A, B, C gives B, A, C.
        if (history.size() == kDeviceHistorySize)
            break;
        if (entry != chosen)
            history.push_back(entry);
    }
    return history;
}

clDeviceFilter::clDeviceFilter(const clDataBase& database) : DataBase(database)
{
    // The lambda captures nothing; the object reaches it through the void pointer passed as the
    // last argument.
    database.IterVndrs(
        [](clDBVndr& vendor, void* self) {
            static_cast<clDeviceFilter*>(self)->Vendors.push_back({vendor.GetDBId(), vendor.GetName()});
            return 1;
        },
        this);
    database.IterChipsHdr(
        [](clDBChipHdr& header, void* self) {
            auto& filter = *static_cast<clDeviceFilter*>(self);
            std::string adapter;
            try {
                adapter = filter.DataBase.GetAdptr(header.GetAdptrNo()).GetName();
            } catch (clExcptType<clDbBadId>&) {
                // A device without its adapter record shows an empty adapter.
            }
            filter.Devices.push_back(
                {header.GetChipId(), header.GetVndrNo(), header.GetType(), header.GetName(), std::move(adapter)});
            return 1;
        },
        this);
    // One mark per device, under the same index as Devices. Until ApplyFilter has run they are all
    // false and SelectVendor returns an empty group.
    VendorText.assign(Devices.size(), false);
    NameText.assign(Devices.size(), false);
}

std::string clDeviceFilter::VendorName(int id) const
{
    const auto vendor = std::find_if(Vendors.begin(), Vendors.end(), [id](const Vendor& v) { return v.Id == id; });
    return vendor != Vendors.end() ? vendor->Name : std::string();
}

std::vector<clDeviceFilter::Vendor> clDeviceFilter::ApplyFilter(std::string_view filter)
{
    const std::string upper = Upper(filter);
    std::vector<bool> listed(Vendors.size(), false);
    bool anyName = false;
    for (std::size_t i = 0; i < Devices.size(); ++i) {
        const Device& device = Devices[i];
        // The joined text lets a filter span both parts: "ACME 27" matches vendor Acme with device
        // 27C64 here, but not the name alone below.
        VendorText[i] = DeviceFilterMatch(upper, Upper(VendorName(device.VendorId) + " " + device.Name));
        if (VendorText[i]) {
            for (std::size_t v = 0; v < Vendors.size(); ++v)
                if (Vendors[v].Id == device.VendorId)
                    listed[v] = true;
        }
        NameText[i] = DeviceFilterMatch(upper, Upper(device.Name));
        anyName = anyName || NameText[i];
    }

    std::vector<Vendor> items;
    for (std::size_t v = 0; v < Vendors.size(); ++v)
        if (listed[v])
            items.push_back(Vendors[v]);
    // strcmp orders by byte value, so capitals come before small letters; equal names keep their
    // database order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Vendor& a, const Vendor& b) { return std::strcmp(a.Name.c_str(), b.Name.c_str()) < 0; });
    // Inserted after sorting so that it stays on top. Its id 0 is what SelectVendor takes as "all
    // devices", and it appears only if some device matches by name alone.
    if (anyName)
        items.insert(items.begin(), Vendor{0, "all devices"});
    return items;
}

clDeviceFilter::Group clDeviceFilter::SelectVendor(int vendorId) const
{
    Group group;
    group.Count.Total = static_cast<std::uint32_t>(Devices.size());
    // The two filter counts cover all devices whichever vendor is asked for; only the group
    // depends on vendorId. A device that qualifies both ways is still added once.
    for (std::size_t i = 0; i < Devices.size(); ++i) {
        bool shown = false;
        if (VendorText[i]) {
            ++group.Count.VendorFiltered;
            shown = Devices[i].VendorId == vendorId;
        }
        if (NameText[i]) {
            ++group.Count.NameFiltered;
            shown = shown || vendorId == 0;
        }
        if (shown)
            group.Devices.push_back(&Devices[i]);
    }
    group.Count.Group = static_cast<std::uint32_t>(group.Devices.size());
    // True when the filter singles out one device only with the help of its vendor's name, as a
    // full history entry such as "ACME 27C64" can. Typing "27C64" matches by name as well, so
    // nothing is selected automatically.
    group.SelectFirst = group.Count.Group == 1 && group.Count.NameFiltered == 0 && group.Count.VendorFiltered == 1;
    return group;
}

clDeviceFilter::Counters clDeviceFilter::EmptyCounters() const
{
    Counters counters;
    counters.Total = static_cast<std::uint32_t>(Devices.size());
    return counters;
}

std::string clDeviceFilter::CounterText(const Counters& c)
{
    return "Total Devices: " + std::to_string(c.Total) + "\nTotal Filtered Devices: " + std::to_string(c.NameFiltered) +
           "\nTotal Vendor Filtered Device: " + std::to_string(c.VendorFiltered) +
           "\nFiltered Group devices: " + std::to_string(c.Group);
}

const clDeviceFilter::Device* clDeviceFilter::FindDevice(std::uint16_t code) const
{
    const auto device = std::find_if(Devices.begin(), Devices.end(), [code](const Device& d) { return d.Code == code; });
    // Points into Devices, so it stays valid only while that vector is unchanged.
    return device != Devices.end() ? &*device : nullptr;
}

std::string clDeviceFilter::HistoryEntry(std::uint16_t code) const
{
    // Built in the same form that ApplyFilter compares with, vendor, space, name, so a stored
    // entry finds its device again when used as a filter.
    const Device* device = FindDevice(code);
    return device != nullptr ? VendorName(device->VendorId) + " " + device->Name : std::string();
}

std::string clDeviceFilter::InfoText(std::uint16_t code) const
{
    const Device* device = FindDevice(code);
    if (device == nullptr)
        return {};
    std::string text = "Device: " + device->Name + "\nVendor: " + VendorName(device->VendorId) + "\nType: " +
                       TypeText(device->Type);
    clDBChip chip;
    // Without a chip record the text still shows what the header supplied; each later use of chip
    // is guarded by this flag.
    bool known = true;
    try {
        chip = DataBase.GetChip(code);
    } catch (clExcptType<clDbBadId>&) {
        known = false;
    }
    if (known && chip.IsEraseAvail())
        text += " (E\u00B2)";
    text += "\nAdapter: \"" + device->AdapterName + "\"\n";
    // The value is in hundredths of a volt: 1275 is shown as "12.75V". Zero leaves the line out.
    if (known && chip.GetVppVal() != 0)
        text += "Vpp: " + Fixed(chip.GetVppVal() * 0.01, 2) + "V\n";
    // Only the low three bits are listed, and a comma follows a number only if a higher one comes
    // after it: 0x05 gives "1,3" and 0x03 gives "1,2".
    const std::uint8_t lock = known ? chip.GetScrtyBits() : 0;
    if (lock & 0x07) {
        text += "Security Bits: Lock";
        if (lock & 0x01)
            text += (lock & 0x06) ? "1," : "1";
        if (lock & 0x02)
            text += (lock & 0x04) ? "2," : "2";
        if (lock & 0x04)
            text += "3";
        text += ".\n";
    }
    text += "Buffers:\n";
    std::string buffers;
    for (std::uint16_t i = 0; known && i < chip.GetBufCount(); ++i) {
        try {
            // Both addresses belong to the buffer, hence the + 1 in the size: 0 to 0x7FFF is 32768
            // bytes, shown as "(32KB)".
            const clDBBuf buf = DataBase.GetBuf(chip.GetBufNo(i));
            buffers += std::string("   ") + buf.GetName() +
                       BufferSizeText(buf.GetStopAdrs() - buf.GetStartAdrs() + 1) + "\n";
        } catch (clExcptType<clDbBadId>&) {
            // A missing area record is left out of the list.
        }
    }
    // Reached with no buffers when the chip record is missing, its count is zero or none of its
    // area records was found.
    text += buffers.empty() ? "????" : buffers;
    return text;
}
