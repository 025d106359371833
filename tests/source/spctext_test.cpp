#include "spctext.h"

#include <gtest/gtest.h>

namespace {

TEST(SpaceTexts, SizeInHexAndKilobytes)
{
    const std::pair<std::uint32_t, const char*> rows[] = {
        {0, "0h"},           {1023, "3FFh"},          {1024, "400h (1K)"},          {1536, "600h (1.5K)"},
        {8192, "2000h (8K)"}, {8704, "2200h (8.5K)"}, {1048575, "FFFFFh (1024.0K)"},
    };
    for (const auto& [n, text] : rows)
        EXPECT_EQ(SizeText(n), text) << n;
}

TEST(SpaceTexts, NamesAreCutToTheRoomOfTheirLabels)
{
    EXPECT_EQ(CutText("Config", 5), "Conf");
    EXPECT_EQ(CutText("Config", 0), "");
    EXPECT_EQ(CutText("Config", -3), "");
    const std::string name(45, 'n');
    EXPECT_EQ(SizeLabel(name), std::string(39, 'n') + " size:");
    EXPECT_EQ(ChkSumLabel(name), std::string(34, 'n') + " CheckSum:");
    EXPECT_EQ(SizeLabel("All"), "All size:");
}

TEST(SpaceTexts, ChecksumShowsItsLowFourDigits)
{
    EXPECT_EQ(ChkSumText(0x7F80), "7F80h");
    EXPECT_EQ(ChkSumText(0x12345), "2345h");
    EXPECT_EQ(ChkSumText(0xA), "000Ah");
}

}  // namespace
