#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "clexpt.h"
#include "clutil.h"
#include "opttest.h"
#include "srvdata.h"

namespace {

template <class T>
std::string Written(const clData<T>& data)
{
    std::ostringstream out;
    data.Write(out);
    EXPECT_EQ(out.str().size(), data.GetSize());
    return out.str();
}

template <class T>
bool ReadAll(clData<T>& data, const std::string& bytes)
{
    std::istringstream in(bytes);
    const bool read = data.Read(in, static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(bytes.size())) << "the whole record is taken";
    return read;
}

TEST(OptionValues, NumbersWithTheFileWidths)
{
    clData<std::uint8_t> byte;
    byte.Get() = 0xAB;
    EXPECT_EQ(Written(byte), "\xAB");
    clData<bool> flag;
    flag.Get() = true;
    EXPECT_EQ(Written(flag), "\x01");
    EXPECT_TRUE(ReadAll(flag, std::string(1, '\0')));
    EXPECT_FALSE(flag.Get());
    EXPECT_TRUE(ReadAll(flag, "\x05"));
    EXPECT_TRUE(flag.Get());
    clData<std::uint16_t> word;
    word.Get() = 0x1234;
    EXPECT_EQ(Written(word), "\x34\x12");
    clData<std::int32_t> signedNumber;
    signedNumber.Get() = -2;
    EXPECT_EQ(Written(signedNumber), "\xFE\xFF\xFF\xFF");
    clData<std::uint32_t> number;
    number.Get() = 0x10000;
    EXPECT_EQ(Written(number), std::string("\x00\x00\x01\x00", 4));

    // A size that is not the number's: the bytes are passed over, the value kept.
    EXPECT_FALSE(ReadAll(word, "\x01\x02\x03\x04"));
    EXPECT_EQ(word.Get(), 0x1234);
    EXPECT_FALSE(ReadAll(word, ""));
    std::istringstream shortFile("\x01");
    EXPECT_THROW(word.Read(shortFile, 2), clExcptType<clXIO>);
}

TEST(OptionValues, Texts)
{
    clData<std::string> text;
    EXPECT_EQ(Written(text), std::string(1, '\0'));
    text.Get() = "abc";
    EXPECT_EQ(Written(text), std::string("abc\0", 4));
    EXPECT_TRUE(ReadAll(text, std::string("\xE9t\xE9\0", 4)));
    EXPECT_EQ(text.Get(), "\xE9t\xE9");
    EXPECT_FALSE(ReadAll(text, "abc"));
    EXPECT_FALSE(ReadAll(text, std::string("a\0b\0", 4)));
    EXPECT_EQ(text.Get(), "\xE9t\xE9");
    std::istringstream atTheEnd("abc");
    EXPECT_THROW(text.Read(atTheEnd, 4), clExcptType<clXIO>);
}

TEST(OptionValues, ItemHeaderMovesFieldByField)
{
    static_assert(clBinaryIO<OPTITEMINFO>::width == 10);
    std::stringstream s;
    clBinaryIO<OPTITEMINFO> field;
    clBinaryIO<OPTITEMINFO>::Write(s, field = OPTITEMINFO{4, 0x11223344, 1});
    EXPECT_EQ(s.str(), std::string("\x04\x00\x44\x33\x22\x11\x01\x00\x00\x00", 10));
    OPTITEMINFO back{};
    clBinaryIO<OPTITEMINFO>::Read(s, field).Get(back);
    EXPECT_EQ(back.TextSize, 4);
    EXPECT_EQ(back.ItemData, 0x11223344u);
    EXPECT_EQ(back.Selected, 1u);
    std::istringstream shortItem(std::string(9, '\0'));
    EXPECT_THROW(clBinaryIO<OPTITEMINFO>::Read(shortItem, field), clExcptType<clXIO>);
}

std::string Item(const std::string& text, std::uint32_t data, bool selected)
{
    return LE(text.size() + 1, 2) + LE(data, 4) + LE(selected ? 1 : 0, 4) + text + std::string(1, '\0');
}

TEST(OptionValues, ListsMergeWhatTheFileHolds)
{
    clData<clListBoxData> list;
    EXPECT_EQ(Written(list), std::string(2, '\0'));
    list.Get() = {{"One", "Three"}, {7, 8}, {}};
    const std::string file = LE(2, 2) + Item("One", 1, true) + Item("Two", 2, false);
    ASSERT_TRUE(ReadAll(list, file));
    EXPECT_EQ(list.Get(), (clListBoxData{{"One", "Three", "Two"}, {7, 8, 2}, {0}}));
    ASSERT_TRUE(ReadAll(list, file));
    EXPECT_EQ(list.Get().Texts.size(), 3u) << "nothing is added twice";
    EXPECT_EQ(Written(list), LE(3, 2) + Item("One", 7, true) + Item("Three", 8, false) + Item("Two", 2, false));
    // Bytes that are no list change nothing.
    EXPECT_FALSE(ReadAll(list, LE(1, 2) + Item("Four", 4, true).substr(0, 12)));
    EXPECT_FALSE(ReadAll(list, file + "x"));
    EXPECT_EQ(list.Get().Texts.size(), 3u);
}

TEST(OptionValues, Combos)
{
    clData<clComboBoxData> combo;
    combo.Get() = {{"a", "b"}, {1, 2}, -1, ""};
    EXPECT_EQ(Written(combo), LE(2, 2) + Item("a", 1, false) + Item("b", 2, false));
    ASSERT_TRUE(ReadAll(combo, LE(1, 2) + Item("c", 3, true)));
    EXPECT_EQ(combo.Get(), (clComboBoxData{{"a", "b", "c"}, {1, 2, 3}, 2, "c"}));
    EXPECT_EQ(Written(combo), LE(3, 2) + Item("a", 1, false) + Item("b", 2, false) + Item("c", 3, true));
}

TEST(OptionValues, Buffers)
{
    clData<clVXHugeBuffer> buffer;
    EXPECT_EQ(Written(buffer), std::string(14, '\0'));
    ASSERT_EQ(buffer.Get().SetParams(3, clAdrs(0x100u)), 1);
    const unsigned char bytes[] = {0x11, 0x22, 0x33};
    buffer.Get().SetCode(clAdrs(0x100u), clAdrs(0x102u), bytes);
    const std::string value = Written(buffer);
    EXPECT_EQ(value, LE(3, 4) + std::string(6, '\0') + LE(0x100, 4) + "\x11\x22\x33");
    clData<clVXHugeBuffer> back;
    ASSERT_TRUE(ReadAll(back, value));
    EXPECT_EQ(Written(back), value);
    EXPECT_FALSE(ReadAll(back, value + "x")) << "a value that does not fill its record";
}

// A value that the option refuses after reading leaves the default.
TEST(OptionValues, RefusedValuesLeaveTheDefault)
{
    TestOpt<std::uint16_t> option(0x82, 0, 7);
    option.Valid = false;
    std::istringstream record(LE(2, 4) + LE(3, 2) + LE(0, 2));
    option.ReadRecord(record, clID<clVXOptIDType>(0x82));
    EXPECT_EQ(option.GetValue(), 7);
}

}  // namespace
