/*
 * Checks the device filter without a window: three free functions with fixed inputs, then
 * clDeviceFilter against the program's own device database. The database tests follow the order a
 * caller uses: ApplyFilter narrows the devices by text and returns the vendors left, then
 * SelectVendor takes one of those vendor ids and returns its devices with the counters. A later
 * SelectVendor therefore depends on the last ApplyFilter on the same object. Expected names and
 * counts are tied to the database contents, so a change of its devices can change them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "dbase32.h"
#include "vxdevfilter.h"

namespace {

TEST(DeviceFilterMatch, LettersInOrderAndQuestionMarkForTheNextLetter)
{
    struct Case {
        const char* Filter;
        const char* Text;
        bool Match;
    };
    const Case cases[] = {
        {"AB?D", "ABCXD", true}, {"A?B", "AXYB", true},  {"BA", "ABC", false},   {"", "X", true},
        {"", "", true},          {"?", "", false},       {"?", "A", true},       {"A??", "AB", false},
        {"51F", "87C51FA", true}, {"51F", "87C51RA", false}, {"A?C", "ABXC", true}, {"A?", "XA", false}, {"AA", "A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceFilterMatch(c.Filter, c.Text), c.Match) << c.Filter << " on " << c.Text;
}

TEST(BufferSizeText, BytesWholeAndBrokenKilobytes)
{
    EXPECT_EQ(BufferSizeText(100), " (100b)");
    EXPECT_EQ(BufferSizeText(1023), " (1023b)");
    EXPECT_EQ(BufferSizeText(2048), " (2KB)");
    // A size that is not a whole number of kilobytes gets one decimal: 1536 / 1024 is 1.5, and
    // 1100 / 1024 is about 1.07, shown as 1.1.
    EXPECT_EQ(BufferSizeText(1536), " (1.5KB)");
    EXPECT_EQ(BufferSizeText(1100), " (1.1KB)");
}

TEST(DeviceHistory, NewestFirstWithoutDuplicatesAndAtMostSeven)
{
    using H = std::vector<std::string>;
    EXPECT_EQ(UpdateDeviceHistory("A", {}), (H{"A"}));
    EXPECT_EQ(UpdateDeviceHistory("A", {"B", "A", "C"}), (H{"A", "B", "C"}));
    // The list is full, so the new H pushes out the oldest entry, G.
    EXPECT_EQ(UpdateDeviceHistory("H", {"A", "B", "C", "D", "E", "F", "G"}), (H{"H", "A", "B", "C", "D", "E", "F"}));
    // D is already listed and moves to the front, so nothing is pushed out.
    EXPECT_EQ(UpdateDeviceHistory("D", {"A", "B", "C", "D", "E", "F", "G"}), (H{"D", "A", "B", "C", "E", "F", "G"}));
}

// The program's own device database.
class DatabaseFilter : public testing::Test {
protected:
    std::vector<std::string> Names(const clDeviceFilter::Group& group) const
    {
        std::vector<std::string> names;
        for (const auto* device : group.Devices)
            names.push_back(device->Name);
        return names;
    }
    int VendorId(const std::vector<clDeviceFilter::Vendor>& vendors, const std::string& name) const
    {
        for (const auto& v : vendors)
            if (v.Name == name)
                return v.Id;
        // No vendor has this id in the results, so a missing name cannot be mistaken for the 0 of
        // "all devices".
        return -1;
    }

    clDataBase Db{GetDLLDBaseInstance()};
    // Constructed from Db, so it must stay declared after it.
    clDeviceFilter Filter{Db};
};

TEST_F(DatabaseFilter, EmptyFilterListsEveryVendorWithDevicesUnderAllDevices)
{
    ASSERT_GT(Filter.GetDevices().size(), 100u);
    const auto vendors = Filter.ApplyFilter("");
    ASSERT_FALSE(vendors.empty());
    EXPECT_EQ(vendors.front().Name, "all devices");
    EXPECT_EQ(vendors.front().Id, 0);
    std::set<int> withDevices;
    for (const auto& d : Filter.GetDevices())
        withDevices.insert(d.VendorId);
    // One more than the vendors that own a device, for the "all devices" entry in front. That
    // entry is also left out of the sort check below.
    EXPECT_EQ(vendors.size(), withDevices.size() + 1);
    EXPECT_TRUE(std::is_sorted(vendors.begin() + 1, vendors.end(),
                               [](const auto& a, const auto& b) { return a.Name < b.Name; }));

    const auto all = Filter.SelectVendor(0);
    const auto n = static_cast<std::uint32_t>(Filter.GetDevices().size());
    EXPECT_EQ(all.Devices.size(), n);
    EXPECT_FALSE(all.SelectFirst);
    EXPECT_EQ(clDeviceFilter::CounterText(all.Count),
              "Total Devices: " + std::to_string(n) + "\nTotal Filtered Devices: " + std::to_string(n) +
                  "\nTotal Vendor Filtered Device: " + std::to_string(n) +
                  "\nFiltered Group devices: " + std::to_string(n));
}

TEST_F(DatabaseFilter, Typing51FListsThe8xx51FxDevices)
{
    // Lower case on purpose: the filter finds the upper case names as well.
    const auto vendors = Filter.ApplyFilter("51f");
    std::vector<std::string> vendorNames;
    for (const auto& v : vendors)
        vendorNames.push_back(v.Name);
    EXPECT_EQ(vendorNames, (std::vector<std::string>{"all devices", "AMD", "INTEL", "PHILIPS"}));

    std::vector<std::string> names = Names(Filter.SelectVendor(0));
    // Sorted here because the order across vendors is not what this test fixes. The repeated names
    // are the same device from different vendors.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"87C51FA", "87C51FA", "87C51FA", "87C51FB", "87C51FB", "87C51FB",
                                               "87C51FC", "87C51FC", "87C51FC", "87L51FA", "87L51FB"}));
    const auto intel = Filter.SelectVendor(VendorId(vendors, "INTEL"));
    EXPECT_EQ(Names(intel), (std::vector<std::string>{"87C51FA", "87L51FA", "87C51FB", "87L51FB", "87C51FC"}));
    EXPECT_EQ(intel.Count.Group, 5u);
    // Choosing a vendor narrows the group to 5, while the count for the text filter stays at 11.
    EXPECT_EQ(intel.Count.NameFiltered, 11u);
    EXPECT_FALSE(intel.SelectFirst);
}

TEST_F(DatabaseFilter, FilterWithoutMatchListsNothing)
{
    // Even "all devices" is missing, so there is no vendor to select and the counters come from
    // EmptyCounters instead.
    EXPECT_TRUE(Filter.ApplyFilter("QQQQ").empty());
    const auto counters = Filter.EmptyCounters();
    EXPECT_EQ(clDeviceFilter::CounterText(counters),
              "Total Devices: " + std::to_string(Filter.GetDevices().size()) +
                  "\nTotal Filtered Devices: 0\nTotal Vendor Filtered Device: 0\nFiltered Group devices: 0");
}

TEST_F(DatabaseFilter, HistoryEntryAsFilterListsItsVendorAndChoosesTheDevice)
{
    EXPECT_EQ(Filter.HistoryEntry(199), "INTEL 87C51FA");
    const auto vendors = Filter.ApplyFilter("INTEL 87C51FA");
    // With a single vendor left there is no "all devices" entry, so the front entry is INTEL
    // itself.
    ASSERT_EQ(vendors.size(), 1u);
    EXPECT_EQ(vendors.front().Name, "INTEL");
    const auto group = Filter.SelectVendor(vendors.front().Id);
    ASSERT_EQ(group.Devices.size(), 1u);
    EXPECT_EQ(group.Devices.front()->Code, 199);
    // Set for this single device, unlike the groups of five and eleven above, so a caller can
    // select it at once.
    EXPECT_TRUE(group.SelectFirst);
}

TEST_F(DatabaseFilter, InfoTextTellsTypeAdapterVoltageLockBitsAndAreas)
{
    EXPECT_EQ(Filter.InfoText(199), "Device: 87C51FA\nVendor: INTEL\nType: uC\nAdapter: \"AD87C51D/P/Q\"\n"
                                    "Vpp: 12.75V\nSecurity Bits: Lock1,2,3.\nBuffers:\n   Data (8KB)\n"
                                    "   Encryption (64b)\n");
    // A code without a device gives an empty text.
    EXPECT_EQ(Filter.InfoText(0xFFFF), "");
}

TEST_F(DatabaseFilter, InfoTextMarksErasableDevices)
{
    const auto& devices = Filter.GetDevices();
    // Looks for the first erasable device in the database instead of relying on a fixed code.
    const auto erasable = std::find_if(devices.begin(), devices.end(),
                                       [&](const auto& d) { return Db.GetChip(d.Code).IsEraseAvail() != 0; });
    ASSERT_NE(erasable, devices.end());
    // The mark closes the type line, directly before the adapter line.
    EXPECT_NE(Filter.InfoText(erasable->Code).find("(E\u00B2)\nAdapter"), std::string::npos);
}

}  // namespace
