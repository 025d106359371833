#include "hexmotorola.h"

#include <algorithm>

const char* clHexMotorolaStream::EndRecordText() const
{
    switch (Format) {
    case hexS2:
        return "S804000000FB";
    case hexS3:
        return "S70500000000FA";
    default:
        return "S9030000FC";
    }
}

void clHexMotorolaStream::FindRecordStart()
{
    for (;;) {
        const char c = TakeRecordStart();
        if (c == 'S')
            return;
        if (c != '$')
            Throw(hexErrStart);
        if (PeekCh() == '$') {
            GetCh();
            if (PeekCh() == 'S')
                continue;
        }
        SkipUpTo('$');
    }
}

void clHexMotorolaStream::CheckWidth(unsigned bits)
{
    HEX_FORMAT own;
    switch (bits) {
    case 16:
        own = hexS1;
        break;
    case 24:
        own = hexS2;
        break;
    case 32:
        own = hexS3;
        break;
    default:
        Throw(hexErrType);
    }
    if (Format == hexMotorolaAuto)
        Format = own;
    else if (Format != own && !AnyWidth)
        Throw(hexErrWidth);
}

int clHexMotorolaStream::Open(const char* name, HEX_FORMAT format, HEX_MODE mode)
{
    AnyWidth = format == hexMotorolaAuto;
    AddressLength = format == hexS2 ? 3 : format == hexS3 ? 4 : 2;
    DataStart = AddressLength == 2 ? "S1" : AddressLength == 3 ? "S2" : "S3";
    return clHexStream::Open(name, format, mode);
}

bool clHexMotorolaStream::ReadWholeDataRecord()
{
    const char* type = LookText(1);
    if (type == nullptr || *type < '1' || *type > '3')
        return false;
    const unsigned addressLength = static_cast<unsigned>(*type - '0') + 1;
    // The count, the address, the data and the checksum, decoded in place:
    // the data are queued where they stand.
    std::uint8_t* bytes = Queue.Room(1 + 255);
    unsigned sum = 0;
    const unsigned n = LookRecordBytes(1, bytes, sum);
    // A count too small for the address and the checksum is the slow
    // path's to report.
    if (n < 1 + addressLength + 1)
        return false;
    std::uint32_t address = 0;
    for (unsigned i = 1; i <= addressLength; ++i)
        address = address << 8 | bytes[i];
    // Where a width that does not fit is reported, the reader is past the
    // address, as one field at a time leaves it.
    const std::size_t headText = 1 + 2 * std::size_t{1 + addressLength};
    TakeText(headText);
    CheckWidth(addressLength * 8);
    Queue.SetAdrs(clAdrs(address));
    Queue.Fill(1 + addressLength, n - addressLength - 2);
    TakeText(2 * std::size_t{n} + 1 - headText);
    if (static_cast<unsigned char>(sum) != 0xFF)
        Throw(hexErrChecksum);
    return true;
}

void clHexMotorolaStream::ReadRecord()
{
    Checksum = 0;
    FindRecordStart();
    if (ReadWholeDataRecord())
        return;
    const char typeChar = TakeChar();
    const int type = typeChar - '0';
    unsigned char count = 0;
    TransferHexByte(count);

    unsigned addressLength = 0;  // bytes
    switch (type) {
    case 0:
    case 1:
    case 5:
    case 9:
        addressLength = 2;
        break;
    case 2:
    case 8:
        addressLength = 3;
        break;
    case 3:
    case 7:
        addressLength = 4;
        break;
    default:
        Throw(hexErrType);
    }
    const bool data = type >= 1 && type <= 3;
    const bool end = type >= 7;

    std::uint8_t addressBytes[4];
    ReadHexBytes(addressBytes, addressLength);
    std::uint32_t address = 0;
    for (unsigned i = 0; i < addressLength; ++i)
        address = address << 8 | addressBytes[i];
    if (data || end)
        CheckWidth(addressLength * 8);
    if (end) {
        // The end record's checksum is not read.
        SetEof();
        return;
    }
    // The count covers address, data and checksum.
    if (count < addressLength + 1)
        Throw(hexErrRecord);
    const unsigned dataCount = type == 5 ? 0 : count - addressLength - 1;
    if (data)
        Queue.SetAdrs(clAdrs(address));
    ReadHexData(dataCount, data);
    unsigned char sum = 0;
    TransferHexByte(sum);
    if (Checksum != 0xFF)
        Throw(hexErrChecksum);
}

clHexStream::DataRecord clHexMotorolaStream::NextDataRecord(unsigned width)
{
    // The count byte also covers the address and the checksum.
    const unsigned n = std::min<unsigned>({width, Queue.GetCount(), 255u - AddressLength - 1});
    // The count, then the address bytes, high first; the bytes of the word
    // that the format leaves out come last, as zeros.
    const std::uint32_t address = FirstQueuedLinear() << (8 * (4 - AddressLength));
    const std::uint64_t head = (AddressLength + n + 1) | std::uint64_t{__builtin_bswap32(address)} << 8;
    return {DataStart, head, 1 + AddressLength, n, true};
}

HEX_STATUS clHexMotorolaStream::SetAddress(const clAdrs& adrs)
{
    const HEX_STATUS flushed = FlushQueue();
    if (flushed != hexContinue)
        return flushed;
    Queue.SetAdrs(adrs);
    return hexContinue;
}
