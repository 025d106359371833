#include "bscopt.h"

#include "clutil.h"

void clOptLeaf::SwitchOn(const clIDInterface& id)
{
    if (Id.IsEqual(id))
        Switch.On();
}

void clOptLeaf::SwitchOff(const clIDInterface& id)
{
    if (Id.IsEqual(id))
        Switch.Off();
}

bool clOptLeaf::IsValid(const clIDInterface& id) { return Reaches(id) ? IsValid() : true; }

void clOptLeaf::SetDefault(const clIDInterface& id)
{
    if (Reaches(id))
        SetDefault();
}

void clOptLeaf::GetData(const clIDInterface& id, clOptSrvInterface& destination)
{
    if (Reaches(id))
        CopyData(destination, *this);
}

void clOptLeaf::SetData(const clIDInterface& id, const clOptSrvInterface& source)
{
    if (Reaches(id))
        CopyData(*this, source);
}

void clOptLeaf::ReadRecord(std::istream& stream, const clIDInterface&)
{
    ReadBody(stream);
    clBinaryIO<std::uint16_t> trailer;
    clBinaryIO<std::uint16_t>::Read(stream, trailer);
}

void clOptLeaf::SavePass(std::ostream& stream, const clPriority& current, clPriority& next)
{
    if (current.IsEqual(Priority)) {
        WriteRecord(stream);
        clBinaryIO<std::uint16_t> trailer;
        clBinaryIO<std::uint16_t>::Write(stream, trailer = 0);
    }
    next.Assign(current.IsGreater(Priority) ? Priority : current);
}

void clOptLeaf::ReadBody(std::istream& stream)
{
    clBinaryIO<std::uint32_t> sizeField;
    std::uint32_t size = 0;
    clBinaryIO<std::uint32_t>::Read(stream, sizeField).Get(size);
    // A record whose size is not its value's leaves the default, as does a
    // value the option refuses.
    if (!Value().Read(stream, size) || !IsValid())
        SetDefault();
}

void clOptLeaf::WriteRecord(std::ostream& stream)
{
    Id.Write(stream);
    clBinaryIO<std::uint32_t> size;
    clBinaryIO<std::uint32_t>::Write(stream, size = Value().GetSize());
    Value().Write(stream);
}
