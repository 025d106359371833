#pragma once

// The characters of a file, read in large blocks. The end of the file is seen
// the way the stream library sees it: only by a read that finds no character.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_reader.h"

class clHexReader {
public:
    clHexReader();
    ~clHexReader();
    clHexReader(const clHexReader&) = delete;
    clHexReader& operator=(const clHexReader&) = delete;

    // false when the file cannot be opened or is no regular file.
    [[nodiscard]] bool Open(const char* name);
    void Close();
    bool IsOpen() const { return File.IsOpen(); }
    // Back to the first character, the flags cleared.
    void Rewind();

    // The next character, or -1 at the end of the file (the end flag is then
    // set) or when the system fails to read (the bad flag).
    int Get()
    {
        if (Pos == End && !Fill())
            return -1;
        return static_cast<unsigned char>(Buf[Pos++]);
    }
    // The next character without taking it; -1 as Get.
    int Peek()
    {
        if (Pos == End && !Fill())
            return -1;
        return static_cast<unsigned char>(Buf[Pos]);
    }
    // Puts back the character just taken.
    void Unget()
    {
        if (Pos > 0)
            --Pos;
    }

    // The next n characters when they are all read already, else null;
    // Skip then takes them.
    const char* Look(std::size_t n) const { return End - Pos >= n ? Buf.data() + Pos : nullptr; }
    void Skip(std::size_t n) { Pos += n; }
    // Discards every character up to the next c, which is left to be read;
    // stops at the end of the file or a failed read.
    void SkipBefore(char c);

    bool IsEnd() const { return EndFlag; }
    bool IsGood() const { return !EndFlag && !BadFlag; }
    // Characters taken since the beginning of the file.
    std::uint64_t Tell() const { return Base + Pos; }

private:
    bool Fill();

    pl::FileReader File;
    std::vector<char> Buf;
    std::size_t Pos = 0;
    std::size_t End = 0;
    std::uint64_t Base = 0;  // file position of Buf[0]
    bool EndFlag = false;
    bool BadFlag = false;
};
