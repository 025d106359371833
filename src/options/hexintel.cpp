#include "hexintel.h"

#include <algorithm>

namespace {

enum : unsigned char { recData = 0, recEnd = 1, recSegment = 2, recStartSegment = 3, recLinear = 4, recStartLinear = 5 };

std::uint16_t HiWord(std::uint32_t linear) { return static_cast<std::uint16_t>(linear >> 16); }

}  // namespace

clAdrs clHexIntelStream::StartAddress() const
{
    return Format == hexIntel386 ? clAdrs(adrPage, 0, 0) : clAdrs(adrSegment, 0, 0);
}

int clHexIntelStream::Rewind()
{
    ExtHi = 0;
    DataOffset = -1;
    SetSegmentMode(false);
    return clHexStream::Rewind();
}

void clHexIntelStream::SetSegmentMode(bool segment)
{
    InSegment = segment;
    Queue.KeepBase(segment);
}

void clHexIntelStream::ReadRecord()
{
    Checksum = 0;
    if (TakeRecordStart() != ':')
        Throw(hexErrStart);
    // Count, address (high byte first) and type.
    std::uint8_t head[4];
    ReadHexBytes(head, 4);
    const unsigned char count = head[0];
    const auto address = static_cast<std::uint16_t>(head[1] << 8 | head[2]);
    const unsigned char type = head[3];
    switch (type) {
    case recData: {
        clAdrs& next = Queue.GetAdrs();
        // The bytes of the last data record ran past the end of their 64 KB
        // block and carried the base on; this record still lies under the
        // base in force, as other readers place it.
        if (DataOffset >= 0 && !DataKeptBase && next.GetOffset() < DataOffset)
            next.SetBase(static_cast<std::uint16_t>(next.GetBase() - (next.GetType() == adrSegment ? 0x1000u : 1u)));
        next.SetOffset(address);
        DataOffset = address;
        DataKeptBase = InSegment;
        ReadHexData(count, true);
        break;
    }
    case recEnd:
        // The end record's checksum is not read.
        SetEof();
        return;
    case recSegment:
    case recLinear: {
        // Files of other tools mix both kinds, segment records below 1 MB and
        // linear ones above; each keeps its own meaning.
        const bool segment = type == recSegment;
        if (Format == hexIntel)
            Throw(hexErrWidth);
        if (Format == hexIntelAuto)
            Format = segment ? hexIntelExt : hexIntel386;
        std::uint16_t base = 0;
        TransferHexWord(base);
        Queue.SetAdrs(clAdrs(segment ? adrSegment : adrPage, base, 0));
        SetSegmentMode(segment);
        DataOffset = -1;
        break;
    }
    case recStartSegment:
    case recStartLinear: {
        std::uint16_t ignored = 0;
        TransferHexWord(ignored);
        TransferHexWord(ignored);
        // Either start record also names the way the data are addressed.
        SetSegmentMode(type == recStartSegment);
        break;
    }
    default:
        Throw(hexErrType);
    }
    unsigned char sum = 0;
    TransferHexByte(sum);
    if (Checksum != 0)
        Throw(hexErrChecksum);
}

void clHexIntelStream::WriteExtension(std::uint16_t hi)
{
    BeginRecord(":");
    unsigned char count = 2;
    std::uint16_t address = 0;
    unsigned char type = Format == hexIntel386 ? recLinear : recSegment;
    // Format 6 names the segment whose base is the start of the 64 KB block.
    std::uint16_t value = Format == hexIntel386 ? hi : static_cast<std::uint16_t>(hi * 0x1000u);
    TransferHexByte(count);
    TransferHexWord(address);
    TransferHexByte(type);
    TransferHexWord(value);
    unsigned char sum = static_cast<unsigned char>(-Checksum);
    TransferHexByte(sum);
    FinishRecord(true);
    ExtHi = hi;
}

clHexStream::DataRecord clHexIntelStream::NextDataRecord(unsigned width)
{
    const std::uint32_t first = FirstQueuedLinear();
    // The count is one byte.
    unsigned n = std::min<unsigned>({width, Queue.GetCount(), 255u});
    if (HasExtensions()) {
        // Every data record lies under the extension value of its first
        // byte, also where the caller crossed 64 KB without a new address.
        if (HiWord(first) != ExtHi)
            WriteExtension(HiWord(first));
        // A segment record must not run past its 64 KB block: readers differ
        // on where its bytes go.
        if (Format == hexIntelExt)
            n = std::min<unsigned>(n, 0x10000u - (first & 0xFFFFu));
    }
    // The count, the address (high byte first) and the type.
    const std::uint32_t head = n | (first >> 8 & 0xFF) << 8 | (first & 0xFF) << 16 | std::uint32_t{recData} << 24;
    return {":", head, 4, n, false};
}

HEX_STATUS clHexIntelStream::SetAddress(const clAdrs& adrs)
{
    const HEX_STATUS flushed = FlushQueue();
    if (flushed != hexContinue)
        return flushed;
    if (HasExtensions()) {
        const std::uint32_t cur = GetAddress().GetLinear();
        const std::uint16_t hi = HiWord(adrs.GetLinear());
        // A new 64 KB block, or written data that just reached the end of one.
        if (hi != HiWord(cur) || (cur != 0 && HiWord(cur - 1) != HiWord(cur))) {
            try {
                WriteExtension(hi);
            } catch (clHexRecordErr& e) {
                return Manager->ReportWriteError(e.Code);
            }
        }
    }
    Queue.SetAdrs(adrs);
    return hexContinue;
}
