#pragma once

// Option values on file. Each value type knows the bytes it takes in the
// project file and reads and writes them, little-endian and packed, with the
// widths of the file format (a stored "long" is 32 bits). A failed stream
// raises clXIO.
//
// A value is read as the body of its record: Read takes exactly the record's
// size bytes, so that the records after it stay aligned whatever the size
// says, and answers whether those bytes were a value of its type; only then
// does the value change. A file that ends inside the record raises clXIO.

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "vexabuff.h"

class clDataInterface {
public:
    virtual ~clDataInterface() = default;
    // The bytes Write puts on the stream.
    virtual std::uint32_t GetSize() const = 0;
    virtual bool Read(std::istream& stream, std::uint32_t size) = 0;
    virtual void Write(std::ostream& stream) const = 0;
};

// The item header of list and combo values, 10 bytes on file.
struct OPTITEMINFO {
    std::uint16_t TextSize;  // the item text's length + 1
    std::uint32_t ItemData;  // the number kept with the item
    std::uint32_t Selected;  // 1 selected, else 0

    static constexpr auto binaryFields =
        std::tuple{&OPTITEMINFO::TextSize, &OPTITEMINFO::ItemData, &OPTITEMINFO::Selected};
};

// The transfer data of a list box: item texts, their numbers, the selected
// indices.
struct clListBoxData {
    std::vector<std::string> Texts;
    std::vector<std::uint32_t> ItemData;
    std::vector<int> Selected;
    bool operator==(const clListBoxData&) const = default;
};

// The transfer data of a combo box: item texts, their numbers, the selected
// index (-1 none) and the selection's text.
struct clComboBoxData {
    std::vector<std::string> Texts;
    std::vector<std::uint32_t> ItemData;
    int SelIndex = -1;
    std::string SelText;
    bool operator==(const clComboBoxData&) const = default;
};

// Numbers: unsigned char, bool (1 byte, any byte but 0 is true), unsigned
// short, int and the 32-bit unsigned numbers. The other value types below
// are specialisations.
template <class T>
class clData : public clDataInterface {
    static_assert(std::is_integral_v<T>, "a value is a number, a text, a list, a combo or a buffer");

public:
    std::uint32_t GetSize() const override;
    bool Read(std::istream& stream, std::uint32_t size) override;
    void Write(std::ostream& stream) const override;
    T& Get() { return Value; }
    const T& Get() const { return Value; }

private:
    T Value{};
};

// The empty value of groups and the server.
struct clVXDataType {};

template <>
class clData<clVXDataType> : public clDataInterface {
public:
    std::uint32_t GetSize() const override { return 0; }
    bool Read(std::istream&, std::uint32_t) override { return true; }
    void Write(std::ostream&) const override {}
};

// A text: its characters and one 0 byte.
template <>
class clData<std::string> : public clDataInterface {
public:
    std::uint32_t GetSize() const override;
    // The characters up to the first 0 byte, when that byte is the record's last.
    bool Read(std::istream& stream, std::uint32_t size) override;
    void Write(std::ostream& stream) const override;
    std::string& Get() { return Value; }
    const std::string& Get() const { return Value; }

private:
    std::string Value;
};

// A list: a 16-bit count, then per item its header and its text with a 0
// byte. Reading merges the file's items into those held: an item with an
// equal text is found (and selected when the file says so), any other is
// added; nothing is removed or deselected, and no item's number changes.
template <>
class clData<clListBoxData> : public clDataInterface {
public:
    std::uint32_t GetSize() const override;
    bool Read(std::istream& stream, std::uint32_t size) override;
    void Write(std::ostream& stream) const override;
    clListBoxData& Get() { return Value; }
    const clListBoxData& Get() const { return Value; }

private:
    clListBoxData Value;
};

// A combo: the list's layout; only the selected index is written selected,
// and reading selects the last selected item found or added.
template <>
class clData<clComboBoxData> : public clDataInterface {
public:
    std::uint32_t GetSize() const override;
    bool Read(std::istream& stream, std::uint32_t size) override;
    void Write(std::ostream& stream) const override;
    clComboBoxData& Get() { return Value; }
    const clComboBoxData& Get() const { return Value; }

private:
    clComboBoxData Value;
};

// A device buffer: its own stream form, 32-bit size, 10-byte first address
// and the bytes. The record's size must be 14 + that size and within the
// bytes left in the stream (else clXIO, as for a file that ends early): a
// damaged file never makes the buffer ask for memory the file cannot fill.
// The buffer's read hands the loaded bytes on to a connected programmer;
// memory that cannot be had raises clXAlloc.
template <>
class clData<clVXHugeBuffer> : public clDataInterface {
public:
    clData() : Value(nullptr, "") {}
    std::uint32_t GetSize() const override;
    bool Read(std::istream& stream, std::uint32_t size) override;
    void Write(std::ostream& stream) const override;
    clVXHugeBuffer& Get() { return Value; }
    const clVXHugeBuffer& Get() const { return Value; }

private:
    // Save is not const on the buffer, though it changes nothing.
    mutable clVXHugeBuffer Value;
};

// Takes n bytes off the stream unread; clXIO when it ends first.
void SkipBytes(std::istream& stream, std::uint64_t n);

extern template class clData<std::uint8_t>;
extern template class clData<bool>;
extern template class clData<std::uint16_t>;
extern template class clData<std::int32_t>;
extern template class clData<std::uint32_t>;
