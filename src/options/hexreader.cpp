#include "hexreader.h"

#include <cstring>

namespace {

// Bytes read from the file at once.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

// One more place in front keeps the last character of the previous block, so
// that it can be put back.
clHexReader::clHexReader() : Buf(kBlock + 1) {}

clHexReader::~clHexReader() { Close(); }

bool clHexReader::Open(const char* name)
{
    Close();
    const bool opened = File.Open(name);
    Rewind();
    return opened;
}

void clHexReader::Close()
{
    File.Close();
    Rewind();  // without a file only the state goes back
}

void clHexReader::Rewind()
{
    // A file still at its start needs no seek.
    const bool moved = Base + End != 0;
    Pos = End = 0;
    Base = 0;
    EndFlag = BadFlag = false;
    if (File.IsOpen() && moved && !File.Seek(0))
        BadFlag = true;
}

void clHexReader::SkipBefore(char c)
{
    while (Pos < End || Fill()) {
        const void* found = std::memchr(Buf.data() + Pos, c, End - Pos);
        if (found != nullptr) {
            Pos = static_cast<std::size_t>(static_cast<const char*>(found) - Buf.data());
            return;
        }
        Pos = End;
    }
}

bool clHexReader::Fill()
{
    const std::size_t keep = End > 0 ? 1 : 0;
    if (keep != 0)
        Buf[0] = Buf[End - 1];
    const std::ptrdiff_t got = File.Read(Buf.data() + keep, kBlock);
    if (got <= 0) {
        if (got < 0)
            BadFlag = true;
        else
            EndFlag = true;
        return false;
    }
    Base += End - keep;
    Pos = keep;
    End = keep + static_cast<std::size_t>(got);
    return true;
}
