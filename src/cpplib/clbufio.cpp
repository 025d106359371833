// The byte image on project streams and in raw binary files.

#include <algorithm>
#include <fstream>
#include <string>

#include "clbuffer.h"
#include "clexpt.h"
#include "clutil.h"
#include "platform/replace_file.h"

const char* xalloc::what() const noexcept { return "no memory avaliable"; }

void clHugeBuffer<unsigned char>::FailLoad(const clAdrs& first)
{
    SetParams(0, first);
    VX_THROW(clXIO());
}

std::ostream& clHugeBuffer<unsigned char>::Save(std::ostream& stream)
{
    clBinaryIO<std::uint32_t> size;
    clBinaryIO<std::uint32_t>::Write(stream, size = Size);
    StartAdrs.Save(stream);
    if (!Block.HasMemory())
        return stream;
    bool written = false;
    {
        pl::BlockLock lock(Block);
        if (!lock)
            throw xalloc(Size);
        stream.write(reinterpret_cast<const char*>(lock.Bytes()), Size);
        written = stream.good();
    }
    if (!written)
        VX_THROW(clXIO());
    return stream;
}

std::istream& clHugeBuffer<unsigned char>::Load(std::istream& stream)
{
    std::uint32_t size = 0;
    clBinaryIO<std::uint32_t> sizeField;
    clBinaryIO<std::uint32_t>::Read(stream, sizeField).Get(size);
    clAdrs first;
    first.Load(stream);

    // The size comes from a file: no more bytes than the stream still holds.
    const std::streampos here = stream.tellg();
    if (here != std::streampos(-1)) {
        stream.seekg(0, std::ios::end);
        const std::streamoff left = stream.tellg() - here;
        stream.seekg(here);
        if (!stream.good() || left < static_cast<std::streamoff>(size))
            FailLoad(first);
    }
    // A size no buffer can have is a damaged value; memory that cannot be
    // had for a possible one is an allocation failure, which passes on.
    if (size > maxSize)
        FailLoad(first);
    int placed = 0;
    try {
        placed = SetParams(size, first);
    } catch (clExcptType<clXAlloc>&) {
        SetParams(0, first);
        throw;
    }
    if (placed == 0)
        FailLoad(first);
    if (!Block.HasMemory())
        return stream;

    bool complete = false;
    {
        pl::BlockLock lock(Block);
        if (!lock)
            VX_THROW(clXAlloc());
        stream.read(reinterpret_cast<char*>(lock.Bytes()), Size);
        complete = stream.good();
    }
    if (!complete)
        FailLoad(first);
    return stream;
}

int clHugeBuffer<unsigned char>::LoadBin(const char* file, const clAdrs& first, const clAdrs& last)
{
    std::ifstream in(file ? file : "", std::ios::binary);
    if (last < first)
        VX_THROW(clXRange());
    if (!InWindow(first.GetLinear(), last.GetLinear()))
        VX_THROW(clXRange());
    if (!Block.HasMemory())
        VX_THROW(clXConstructor());
    if (!in.is_open())
        return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in.good() || length < 0)
        return 0;

    const std::uint64_t offset = first - StartAdrs;
    if (offset > static_cast<std::uint64_t>(length))
        return 1;
    const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(length) - offset,
                                                        std::uint64_t{last - first} + 1);
    pl::BlockLock lock(Block);
    if (!lock)
        VX_THROW(clXAlloc());
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(lock.Bytes() + Index(first)), static_cast<std::streamsize>(count));
    // A file that ends early only ends the load; any other failure is one.
    return in.good() || (in.eof() && !in.bad()) ? 1 : 0;
}

int clHugeBuffer<unsigned char>::SaveBin(const char* file, const clAdrs& first, const clAdrs& last)
{
    if (last < first)
        VX_THROW(clXRange());
    if (!InWindow(first.GetLinear(), last.GetLinear()))
        VX_THROW(clXRange());
    if (!Block.HasMemory())
        VX_THROW(clXConstructor());
    pl::BlockLock lock(Block);
    if (!lock)
        VX_THROW(clXAlloc());
    // The old file is replaced only once every byte has reached the new one.
    pl::ReplaceFile out;
    if (file == nullptr || *file == '\0' || !out.Open(file))
        return 0;
    out.Stream().write(reinterpret_cast<const char*>(lock.Bytes() + Index(first)),
                       static_cast<std::streamsize>(std::size_t{last - first} + 1));
    return out.Commit() ? 1 : 0;
}
