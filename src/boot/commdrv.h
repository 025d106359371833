#pragma once

#include <cstdint>
#include <memory>

#include "cpplib/vxexport.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

// The boot library's serial port: opens a COM port by number with a rate,
// parity, data bits and stop bits, writes one request after throwing away
// whatever the port still holds, and reads a reply by polling until the
// wanted bytes have come or the time-out has passed. No call throws; every
// failure answers false, and a port that cannot be opened leaves errno
// saying why.
class VX_EXPORT CCommDriver {
public:
    // Closed, naming port 1.
    CCommDriver();
    // The same over another way of opening ports and another clock.
    CCommDriver(pl::Clock& clock, pl::LineOpener open);
    // A copy names the same port and line settings but starts closed: two
    // drivers never share one open port.
    CCommDriver(const CCommDriver& other);
    // Closes this driver's own port, then copies as above.
    CCommDriver& operator=(const CCommDriver& other);
    virtual ~CCommDriver();

    virtual bool Connected() const { return Line_ != nullptr; }
    // The port of the last PlugPortDrv (1 before any).
    virtual unsigned PortNumber() const { return Port_; }
    // The line settings of the last port opened; they stay readable after
    // closing.
    virtual unsigned BaudRate() const { return Settings_.baud; }
    // 'N', 'O', 'E', 'M' or 'S'.
    virtual char Parity() const;
    // The Win32 code: 0 one, 1 one and a half, 2 two stop bits.
    virtual unsigned StopBits() const { return static_cast<unsigned>(Settings_.stopBits); }
    virtual unsigned DataBits() const { return Settings_.dataBits; }

    // Closes the port; harmless on a closed driver.
    virtual void UnPlugPortDrv();
    // Closes any open port first, then opens COM port, raw, without flow
    // control, DTR and RTS off, and purges it. The parity letter is one of
    // n, o, e, m, s in either case; stop bits 1 or 2.
    virtual bool PlugPortDrv(unsigned port, unsigned baud, char parity, unsigned dataBits, unsigned stopBits);
    // Discards pending input and output, then sends all bytes; true once
    // every byte has left within 1000 ms + 1000 ms a byte.
    virtual bool Write(const unsigned char* data, std::uint32_t count);
    // Reads up to count bytes within timeoutMs milliseconds; true when all
    // wanted bytes came. In length mode the first byte L of the reply caps
    // the wanted bytes at L + 1, and no byte after the reply is taken off
    // the line. A line error that arises while waiting fails the read.
    // received (when not null) ends as the number of bytes stored.
    virtual bool Read(unsigned char* buffer, std::uint32_t count, std::uint32_t timeoutMs, std::uint32_t* received,
                      bool lengthMode);

    // Kept for hosts that call them; they do nothing.
    void GenerateError(const char* text);
    void GenerateSysError(const char* text);

protected:
    // Discards both queues; true on a closed driver.
    bool FlushCommBuffrers();

private:
    bool Receive(unsigned char* buffer, std::uint32_t count, std::uint32_t timeoutMs, bool lengthMode,
                 std::uint32_t& stored);

    pl::Clock* Clock_;
    pl::LineOpener Open_;
    std::unique_ptr<pl::SerialLine> Line_;
    pl::LineSettings Settings_;
    unsigned Port_ = 1;
};
