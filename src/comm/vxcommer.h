#pragma once

// The communication library's error numbers, their texts, the module's
// signature text and the reports that show them.

#include <cstdint>

#include "clbasicerr.h"
#include "vxexport.h"

class clAdrs;

// The communication error number: the index into the table of error texts.
enum COMM_ERR_NO : std::uint16_t {
    ceNoError = 0,
    ceConnect = 1,
    ceGeneral = 2,
    ceNotBlank = 3,
    ceSignature = 4,
    ceErase = 5,
    ceChkSum = 6,
    ceCommFailed = 7,
    cePgmData = 8,
    ceVerifyAt = 9,
    ceSecurity = 10,
    ceLogStream = 11,
    ceInternal = 12,
    ceDemoConnect = 13,
    ceWrongAdapter = 14,
    ceFirmwareDevice = 15,
    ceFirmwareOld = 16,
    ceFinalVerify = 17,
    ceVerify = 18,
    ceSectVerify = 19,
    ceEraseChipBoot = 20,
    ceEraseBlockBoot = 21,
    ceWholeChipErase = 22,
    ceEraseAboveBoot = 23,
    cePgmAboveBoot = 24,
    ceInvalidOrder = 25,
    ceVppDrop = 26,
    cePowerUp = 27,
    ceOutOfSpace = 28,
    ceHwRead = 29,
    ceHwWrite = 30,
    ceHwFill = 31,
    ceMonitorStuck = 32,
};

// Number of entries in the error text table.
inline constexpr unsigned commErrCount = 33;

// The table text of an error number (the format of 8, 9 and 19 unfilled),
// null for a number beyond the table.
VX_EXPORT const char* GetCommErrText(unsigned no) noexcept;

// The text that the last signature check left for error 4; empty until the
// first check.
VX_EXPORT const char* GetSigErrText() noexcept;
VX_EXPORT void SetSigErrText(const char* text);

// A report with the table text of its number (error 4: the signature text);
// numbers from 28 to 31 carry no text.
class VX_EXPORT clVXCommEr : public clBasicErr {
public:
    clVXCommEr(std::uint32_t prcssId, std::uint16_t errNo, ERR_TYPE errType, std::uint8_t errOpt);
    ~clVXCommEr() override;
};

// A verify difference at an address, with the device's and the buffer's
// byte; a note that asks whether to go on (Abort, Ok).
class VX_EXPORT clVXCommVrfErr : public clBasicErr {
public:
    clVXCommVrfErr(std::uint32_t prcssId, const clAdrs& address, unsigned char deviceValue, unsigned char bufferValue);
    ~clVXCommVrfErr() override;
};

// A device that is not blank; the address and value do not show.
class VX_EXPORT clVXCommBlnkErr : public clBasicErr {
public:
    clVXCommBlnkErr(std::uint32_t prcssId, const clAdrs& address, unsigned char value);
    ~clVXCommBlnkErr() override;
};

// A programming error at the 32-bit address made of the two words.
class VX_EXPORT clVXCommPgmErr : public clBasicErr {
public:
    clVXCommPgmErr(std::uint32_t prcssId, std::uint16_t loWord, std::uint16_t hiWord);
    ~clVXCommPgmErr() override;
};

// A verify difference in a sector, with the device's and the buffer's CRC.
class VX_EXPORT clVXCommSectVfyErr : public clBasicErr {
public:
    clVXCommSectVfyErr(std::uint32_t prcssId, unsigned char sector, std::uint32_t deviceCrc, std::uint32_t bufferCrc);
    ~clVXCommSectVfyErr() override;
};
