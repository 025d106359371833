#pragma once

#include "hexstrm.h"

// Intel Hex records: data (00), end of file (01), extended segment address
// (02, format 6), extended linear address (04, format 5), start addresses
// (03, 05; read and ignored).
class clHexIntelStream : public clHexStream {
public:
    using clHexStream::clHexStream;

    int Rewind() override;
    HEX_STATUS SetAddress(const clAdrs& adrs) override;
    int IsIntel() const override { return 1; }
    int IsMotorola() const override { return 0; }

protected:
    void ReadRecord() override;
    DataRecord NextDataRecord(unsigned width) override;
    bool IsOwnFormat(HEX_FORMAT format) const override { return format >= hexIntel386 && format <= hexIntelAuto; }
    const char* EndRecordText() const override { return ":00000001FF"; }
    clAdrs StartAddress() const override;

private:
    // Writes the extension record that makes hi the upper 16 address bits
    // of the data records that follow.
    void WriteExtension(std::uint16_t hi);
    bool HasExtensions() const { return Format == hexIntel386 || Format == hexIntelExt; }
    // Reading under a segment address (after an 02 or 03 record, until an
    // 04 or 05 record): a data record that runs past offset FFFF goes on at
    // offset 0 of its segment instead of 64 KB higher.
    void SetSegmentMode(bool segment);

    // Writing: the upper 16 address bits that the records written so far
    // put in force (0 before the first extension record).
    std::uint16_t ExtHi = 0;
    // Reading: the address field of the last data record since the last
    // extension record, -1 for none, and whether that record was read in
    // segment mode (its bytes then never carried into the base).
    std::int32_t DataOffset = -1;
    bool DataKeptBase = false;
    bool InSegment = false;
};
