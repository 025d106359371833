#include "srvdata.h"

#include <algorithm>
#include <sstream>

#include "clexpt.h"
#include "clutil.h"

namespace {

// A stream that failed or ended inside a value.
#define VX_FAIL_IO() vxThrow(clXIO(), static_cast<const clDataInterface*>(nullptr), __FILE__, __LINE__)

// The bytes from here to the end of the stream; the largest number when the
// stream cannot tell.
std::uint64_t BytesLeft(std::istream& stream)
{
    const std::streampos here = stream.tellg();
    if (here == std::streampos(-1))
        return UINT64_MAX;
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    stream.seekg(here);
    if (end == std::streampos(-1) || !stream.good())
        return UINT64_MAX;
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

// The record's size bytes, taken in steps so that a size the file does not
// back asks for no more memory than the file holds; clXIO when it ends first.
std::string ReadBytes(std::istream& stream, std::uint32_t size)
{
    constexpr std::uint32_t step = 64 * 1024;
    std::string bytes;
    while (bytes.size() < size) {
        const std::size_t n = std::min<std::size_t>(step, size - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + n);
        stream.read(bytes.data() + at, static_cast<std::streamsize>(n));
        if (static_cast<std::size_t>(stream.gcount()) != n)
            VX_FAIL_IO();
    }
    return bytes;
}

template <class T>
void WriteNumber(std::ostream& stream, T value)
{
    clBinaryIO<T> field;
    clBinaryIO<T>::Write(stream, field = value);
}

template <class T>
T ReadNumber(std::istream& stream)
{
    clBinaryIO<T> field;
    T value{};
    clBinaryIO<T>::Read(stream, field).Get(value);
    return value;
}

void WriteText(std::ostream& stream, const std::string& text)
{
    stream.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));
    if (!stream.good())
        VX_FAIL_IO();
}

// The text up to its 0 byte, which is taken and not kept; clXIO when the
// stream ends first.
std::string ReadText(std::istream& stream)
{
    std::string text;
    std::getline(stream, text, '\0');
    if (!stream.good())
        VX_FAIL_IO();
    return text;
}

// One item of a list or combo value.
struct Item {
    std::string Text;
    std::uint32_t Data;
    bool Selected;
};

std::uint32_t ItemsSize(const std::vector<std::string>& texts)
{
    std::uint64_t size = 2;
    for (const std::string& t : texts)
        size += clBinaryIO<OPTITEMINFO>::width + t.size() + 1;
    return static_cast<std::uint32_t>(size);
}

void WriteItems(std::ostream& stream, const std::vector<std::string>& texts, const std::vector<std::uint32_t>& data,
                auto isSelected)
{
    WriteNumber(stream, static_cast<std::uint16_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        OPTITEMINFO info{static_cast<std::uint16_t>(texts[i].size() + 1), i < data.size() ? data[i] : 0,
                         isSelected(static_cast<int>(i)) ? 1u : 0u};
        WriteNumber(stream, info);
        WriteText(stream, texts[i]);
    }
}

// The items of a list or combo value that fills exactly size bytes; false
// when the bytes are not one.
bool ParseItems(std::istream& stream, std::uint32_t size, std::vector<Item>& items)
{
    std::istringstream in(ReadBytes(stream, size));
    try {
        const auto count = ReadNumber<std::uint16_t>(in);
        for (std::uint16_t i = 0; i < count; ++i) {
            const auto info = ReadNumber<OPTITEMINFO>(in);
            std::string text = ReadText(in);
            items.push_back({std::move(text), info.ItemData, info.Selected != 0});
        }
    } catch (clExcptType<clXIO>&) {
        return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

// Merges one file item into texts and data; calls select(i) for every item
// found or added that the file has selected.
void MergeItem(std::vector<std::string>& texts, std::vector<std::uint32_t>& data, const Item& item, auto select)
{
    bool found = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] != item.Text)
            continue;
        found = true;
        if (item.Selected)
            select(static_cast<int>(i));
    }
    if (found)
        return;
    texts.push_back(item.Text);
    data.resize(texts.size() - 1);
    data.push_back(item.Data);
    if (item.Selected)
        select(static_cast<int>(texts.size() - 1));
}

}  // namespace

void SkipBytes(std::istream& stream, std::uint64_t n)
{
    constexpr std::uint64_t step = std::uint64_t{1} << 30;
    while (n > 0) {
        const std::uint64_t part = std::min(n, step);
        stream.ignore(static_cast<std::streamsize>(part));
        if (static_cast<std::uint64_t>(stream.gcount()) != part)
            VX_FAIL_IO();
        n -= part;
    }
}

template <class T>
std::uint32_t clData<T>::GetSize() const
{
    return clBinaryIO<T>::width;
}

template <class T>
bool clData<T>::Read(std::istream& stream, std::uint32_t size)
{
    if (size != clBinaryIO<T>::width) {
        SkipBytes(stream, size);
        return false;
    }
    Value = ReadNumber<T>(stream);
    return true;
}

template <class T>
void clData<T>::Write(std::ostream& stream) const
{
    WriteNumber(stream, Value);
}

template class clData<std::uint8_t>;
template class clData<bool>;
template class clData<std::uint16_t>;
template class clData<std::int32_t>;
template class clData<std::uint32_t>;

std::uint32_t clData<std::string>::GetSize() const { return static_cast<std::uint32_t>(Value.size() + 1); }

bool clData<std::string>::Read(std::istream& stream, std::uint32_t size)
{
    std::string bytes = ReadBytes(stream, size);
    if (bytes.empty() || bytes.find('\0') != bytes.size() - 1)
        return false;
    bytes.pop_back();
    Value = std::move(bytes);
    return true;
}

void clData<std::string>::Write(std::ostream& stream) const { WriteText(stream, Value); }

std::uint32_t clData<clListBoxData>::GetSize() const { return ItemsSize(Value.Texts); }

bool clData<clListBoxData>::Read(std::istream& stream, std::uint32_t size)
{
    std::vector<Item> items;
    if (!ParseItems(stream, size, items))
        return false;
    for (const Item& item : items)
        MergeItem(Value.Texts, Value.ItemData, item, [this](int i) {
            if (std::find(Value.Selected.begin(), Value.Selected.end(), i) == Value.Selected.end())
                Value.Selected.push_back(i);
        });
    return true;
}

void clData<clListBoxData>::Write(std::ostream& stream) const
{
    WriteItems(stream, Value.Texts, Value.ItemData, [this](int i) {
        return std::find(Value.Selected.begin(), Value.Selected.end(), i) != Value.Selected.end();
    });
}

std::uint32_t clData<clComboBoxData>::GetSize() const { return ItemsSize(Value.Texts); }

bool clData<clComboBoxData>::Read(std::istream& stream, std::uint32_t size)
{
    std::vector<Item> items;
    if (!ParseItems(stream, size, items))
        return false;
    for (const Item& item : items)
        MergeItem(Value.Texts, Value.ItemData, item, [this](int i) {
            Value.SelIndex = i;
            Value.SelText = Value.Texts[static_cast<std::size_t>(i)];
        });
    return true;
}

void clData<clComboBoxData>::Write(std::ostream& stream) const
{
    WriteItems(stream, Value.Texts, Value.ItemData, [this](int i) { return i == Value.SelIndex; });
}

namespace {
constexpr std::uint32_t kBufferHeader = 14;  // size and first address
}

std::uint32_t clData<clVXHugeBuffer>::GetSize() const { return kBufferHeader + Value.GetSize(); }

bool clData<clVXHugeBuffer>::Read(std::istream& stream, std::uint32_t size)
{
    if (size > BytesLeft(stream))
        vxThrow(clXIO(), this, __FILE__, __LINE__);
    if (size < kBufferHeader) {
        SkipBytes(stream, size);
        return false;
    }
    // The value's own size, looked at before the buffer reads it.
    const std::streampos start = stream.tellg();
    const auto bytes = ReadNumber<std::uint32_t>(stream);
    stream.seekg(start);
    if (!stream.good())
        vxThrow(clXIO(), this, __FILE__, __LINE__);
    if (std::uint64_t{kBufferHeader} + bytes != size) {
        SkipBytes(stream, size);
        return false;
    }
    Value.Load(stream);
    return true;
}

void clData<clVXHugeBuffer>::Write(std::ostream& stream) const { Value.Save(stream); }
