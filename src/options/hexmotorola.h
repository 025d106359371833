#pragma once

#include "hexstrm.h"

// Motorola S-records: header (S0), data with 16, 24 or 32 address bits
// (S1, S2, S3), record count (S5, ignored) and the matching end records
// (S9, S8, S7).
class clHexMotorolaStream : public clHexStream {
public:
    using clHexStream::clHexStream;

    int Open(const char* name, HEX_FORMAT format, HEX_MODE mode) override;
    HEX_STATUS SetAddress(const clAdrs& adrs) override;
    int IsIntel() const override { return 0; }
    int IsMotorola() const override { return 1; }

protected:
    void ReadRecord() override;
    DataRecord NextDataRecord(unsigned width) override;
    bool IsOwnFormat(HEX_FORMAT format) const override { return format >= hexS1 && format <= hexMotorolaAuto; }
    const char* EndRecordText() const override;
    clAdrs StartAddress() const override { return clAdrs(0u); }

private:
    // Takes the "S" of the next record, skipping "$$" markers before it.
    void FindRecordStart();
    // A data record whose characters are all read already and all sound
    // where a field needs digits, read in one go; false, with nothing taken,
    // for any other record, which is read one field at a time.
    bool ReadWholeDataRecord();
    // A record of bits address bits must match the format; an automatic
    // format settles on the first and takes every width after it.
    void CheckWidth(unsigned bits);

    // Opened with the automatic format: other tools mix S1 records below
    // 64 KB with S2 records above, each record with its whole address.
    bool AnyWidth = false;
    // Writing: the address bytes of a data record (2, 3 or 4) and its start.
    unsigned AddressLength = 2;
    std::string_view DataStart = "S1";
};
