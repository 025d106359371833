// The programmer's commands: one primitive per command code, which builds
// the packet, sends it, waits for its answer and turns a wrong answer into
// an exception.

#include <initializer_list>

#include "clexpt.h"
#include "vxassert.h"
#include "vxbufint.h"
#include "vxcommex.h"
#include "vxcomml1.h"
#include "vxport.h"

namespace {

constexpr std::uint8_t kEnd = 0x55;
// Time-outs of the fixed answers, of bulk data and of the lock bits.
constexpr std::uint32_t kAnswerMs = 500;
constexpr std::uint32_t kPacketMs = 100;
constexpr std::uint32_t kDataMs = 5400;
constexpr std::uint32_t kChkSum32Ms = 550;
constexpr std::uint32_t kLockMs = 5550;
// The most bytes one read may ask for.
constexpr std::uint32_t kMaxRead = 2048 - 16;

// Count doubles as the write index, so the packet ends up with exactly the listed bytes. This
// relies on a new VX_PACKET starting with a Count of zero.
VX_PACKET Packet(std::initializer_list<std::uint8_t> bytes)
{
    VX_PACKET p;
    for (std::uint8_t b : bytes)
        p.Bytes[p.Count++] = b;
    return p;
}

// Both ends belong to the range, so 0x100 to 0x1FF gives 0x100 bytes and equal addresses give 1.
std::uint32_t Length(const clAdrs& start, const clAdrs& stop) { return stop - start + 1; }

}  // namespace

// Only the low 16 bits of each address go into the packet, high byte first. Code 0x08 over 0x1234
// to 0x12FF becomes 08 12 34 12 FF 55; a caller with higher address bits gets no error here.
VX_PACKET clVXCommLL1::RangePacket(std::uint8_t code, const clAdrs& start, const clAdrs& stop)
{
    const std::uint16_t a1 = start.GetLoWord();
    const std::uint16_t a2 = stop.GetLoWord();
    return Packet({code, static_cast<std::uint8_t>(a1 >> 8), static_cast<std::uint8_t>(a1),
                   static_cast<std::uint8_t>(a2 >> 8), static_cast<std::uint8_t>(a2), kEnd});
}

// For commands after which no answer is read: a normal return means that the bytes were sent, not
// that the programmer accepted them.
void clVXCommLL1::ShortCommand(const VX_PACKET& packet)
{
    PushProgressOff();
    SendPacket(packet, kPacketMs);
    DrainOutput(100);
    static_cast<void>(Driver.PortWait(static_cast<std::uint32_t>(PortSlot), 1));
    PopProgress();
}

// count includes the leading byte, which must echo the command code. The caller's values therefore
// start at Bytes[1], and a command with three bytes of result asks for 4.
void clVXCommLL1::FixedReply(const VX_PACKET& packet, VX_PACKET& reply, std::uint16_t count)
{
    PushProgressOff();
    SendPacket(packet, kPacketMs);
    DrainOutput(100);
    // The caller's packet is cleared first, so nothing from an earlier use can pass for part of
    // this answer.
    reply = VX_PACKET{};
    reply.Count = count;
    ReceiveReply(reply, kAnswerMs, clAdrs(0), 0);
    if (reply.Bytes[0] != packet.Bytes[0])
        VX_THROW(clVXCommExpt());
    PopProgress();
}

// Unlike FixedReply, the single answer byte is a result code and not an echo of the command, so it
// is compared with resAck.
void clVXCommLL1::Acknowledged(const VX_PACKET& packet)
{
    PushProgressOff();
    SendPacket(packet, kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 1;
    WaitResult(reply, kAnswerMs, clAdrs(0), 0);
    if (reply.Bytes[0] != resAck)
        VX_THROW(clVXCommExpt());
    PopProgress();
}

// Does not return: every path throws. Only resFailed counts as a failure of the device; any other
// byte is taken as a communication error and leaves DevFail alone. targetFail picks which of the
// two device exceptions the caller gets.
void clVXCommLL1::ResultFailed(std::uint8_t result, bool targetFail)
{
    if (result != resFailed)
        VX_THROW(clVXCommExpt());
    DevFail = 1;
    if (targetFail)
        VX_THROW(clVXTargetFail());
    VX_THROW(clVXTargetErr());
}

void clVXCommLL1::CmdSetAlg() { ShortCommand(Packet({0x01, static_cast<std::uint8_t>(AlgId), kEnd})); }

void clVXCommLL1::Cmd02() { ShortCommand(Packet({0x02, kEnd})); }

void clVXCommLL1::CmdBegin() { Acknowledged(Packet({0x03, kEnd})); }

VX_PGM_STATUS clVXCommLL1::CmdGetStatus()
{
    VX_PACKET reply;
    FixedReply(Packet({0x04, kEnd}), reply, 4);
    // The 16-bit part arrives high byte first: 0x12 then 0x34 gives 0x1234.
    return VX_PGM_STATUS{reply.Bytes[1], static_cast<std::uint16_t>(reply.Bytes[2] << 8 | reply.Bytes[3])};
}

std::uint8_t clVXCommLL1::CmdGetAdapter()
{
    VX_PACKET reply;
    FixedReply(Packet({0x05, kEnd}), reply, 2);
    return reply.Bytes[1];
}

void clVXCommLL1::CmdReadBlock(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf)
{
    CmdRead(start, stop, buf, 0x06);
}

// The answer comes in two steps: one byte that echoes the code, then the data, which ReceiveData
// puts into buf. The range may hold at most 2032 bytes, so 0 to 0x7EF passes and 0 to 0x7F0 does
// not.
void clVXCommLL1::CmdRead(const clAdrs& start, const clAdrs& stop, clHugeBuffer<unsigned char>& buf,
                          std::uint8_t code)
{
    VX_ASSERT(start <= stop);
    VX_ASSERT((stop - start + 1) <= kMaxRead);
    const VX_PACKET packet = RangePacket(code, start, stop);
    SendPacket(packet, kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 1;
    // The signature's block answers sooner than the data reads.
    ReceiveReply(reply, code == 0x06 ? kAnswerMs : kDataMs, clAdrs(0), 0);
    // The echo is checked before any data is taken, so a wrong answer leaves buf as it was.
    if (reply.Bytes[0] != code)
        VX_THROW(clVXCommExpt());
    ReceiveData(start, stop, buf, kDataMs);
}

namespace {

// The time-out of a blank check or a checksum over n bytes.
std::uint32_t ScanTimeout(std::uint16_t algId, std::uint32_t n)
{
    // The wait grows with the range on top of a fixed 5400: 4096 bytes give 13592 for the two
    // slower algorithms and 6628 for the others.
    const double perByte = (algId == 0x5B || algId == 0x60) ? 2.0 : 0.3;
    return static_cast<std::uint32_t>(n * perByte + 5400);
}

// The time-out of programming n bytes.
std::uint32_t PgmTimeout(std::uint32_t pgmTime, std::uint32_t n)
{
    // Integer arithmetic throughout: a pgmTime of 100 over 256 bytes gives 50 * 256 / 500 = 25, so
    // 5425 in all. The shift drops the lowest bit, so a pgmTime of 1 adds nothing to the 5400.
    return static_cast<std::uint32_t>((pgmTime >> 1) * n) / 500 + 5400;
}

}  // namespace

void clVXCommLL1::CmdBlnkChk(const clAdrs& start, const clAdrs& stop, std::uint8_t code)
{
    VX_ASSERT(start <= stop);
    SendPacket(RangePacket(code, start, stop), kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 1;
    const std::uint32_t n = Length(start, stop);
    WaitResult(reply, ScanTimeout(AlgId, n), start, n);
    if (reply.Bytes[0] != resDone)
        ResultFailed(reply.Bytes[0], true);
}

// The sum comes back behind the echoed code, high byte first, unlike the 32-bit form below.
std::uint16_t clVXCommLL1::CmdChkSum(const clAdrs& start, const clAdrs& stop)
{
    VX_ASSERT(start <= stop);
    SendPacket(RangePacket(0x08, start, stop), kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 3;
    const std::uint32_t n = Length(start, stop);
    ReceiveReply(reply, ScanTimeout(AlgId, n), start, n);
    if (reply.Bytes[0] != 0x08)
        VX_THROW(clVXCommExpt());
    return static_cast<std::uint16_t>(reply.Bytes[1] << 8 | reply.Bytes[2]);
}

// Sends the very same packet as CmdChkSum but expects four bytes of sum, low byte first: 78 56 34
// 12 gives 0x12345678. Nothing in the request tells the two apart, so the caller must know which
// answer the programmer gives. The time-out is fixed and does not grow with the range.
std::uint32_t clVXCommLL1::CmdChkSum32(const clAdrs& start, const clAdrs& stop)
{
    VX_ASSERT(start <= stop);
    SendPacket(RangePacket(0x08, start, stop), kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 5;
    ReceiveReply(reply, kChkSum32Ms, start, Length(start, stop));
    if (reply.Bytes[0] != 0x08)
        VX_THROW(clVXCommExpt());
    return std::uint32_t{reply.Bytes[1]} | std::uint32_t{reply.Bytes[2]} << 8 | std::uint32_t{reply.Bytes[3]} << 16 |
           std::uint32_t{reply.Bytes[4]} << 24;
}

void clVXCommLL1::CmdPgm(const clAdrs& start, const clAdrs& stop, const clHugeBuffer<unsigned char>& buf,
                         std::uint8_t code)
{
    VX_ASSERT(start <= stop);
    SetFlowLine();
    VX_PACKET packet = RangePacket(code, start, stop);
    packet.Count = 5;  // the terminator follows the data
    const int go = SendData(packet, kPacketMs, start, stop, buf, kDataMs);
    VX_PACKET reply;
    reply.Count = 1;
    const std::uint32_t n = Length(start, stop);
    WaitResult(reply, PgmTimeout(PgmTime, n), start, n);
    // The line is set back before the result is judged, because ResultFailed throws and would skip
    // it.
    RestoreLine();
    // A failed block is reported ahead of a requested stop, so clXAbort means that this block was
    // programmed.
    if (reply.Bytes[0] != resDone)
        ResultFailed(reply.Bytes[0], true);
    // A stop asked for during the block takes effect once it is programmed.
    if (go == 0)
        VX_THROW(clXAbort());
}

// Shares code 0x0B with CmdPgmEnc; the byte after the three lock bytes tells them apart, 0x00 here
// and 0x01 there. The lock bytes are taken from addresses 0 to 2 of buf.
void clVXCommLL1::CmdPgmLock(const clVXHugeBufIntr& buf)
{
    std::uint8_t bits[3] = {};
    const_cast<clVXHugeBufIntr&>(buf).GetCode(clAdrs(0), clAdrs(2), bits);
    SetFlowLine();
    SendPacket(Packet({0x0B, bits[0], bits[1], bits[2], 0x00, kEnd}), kPacketMs);
    VX_PACKET reply;
    reply.Count = 1;
    WaitResult(reply, kLockMs, clAdrs(0), 3);
    RestoreLine();
    if (reply.Bytes[0] != resDone)
        ResultFailed(reply.Bytes[0], false);
}

void clVXCommLL1::CmdPgmEnc(const clVXHugeBufIntr& buf)
{
    const clAdrs start = buf.GetCmdStartAdrs();
    const clAdrs stop = buf.GetCmdStopAdrs();
    const std::uint32_t length = Length(start, stop);
    // The packet holds the table's length in one byte.
    if (length > 0xFF)
        VX_THROW(clXRange());
    // The check above makes this cast lossless: 255 is the longest table that gets through.
    const auto m = static_cast<std::uint8_t>(length);
    // A table of 64 bytes waits (64 + 3) * 50 + 5400 = 8750, used both for sending the data and
    // for the result.
    const std::uint32_t timeout = (m + 3u) * 50 + 5400;
    SetFlowLine();
    const VX_PACKET packet = Packet({0x0B, 0x00, 0x00, 0x00, 0x01, m});
    // The value that CmdPgm reads as a requested stop is dropped here, so such a stop does not
    // raise clXAbort from this command.
    static_cast<void>(SendData(packet, kPacketMs, start, stop, buf, timeout));
    VX_PACKET reply;
    reply.Count = 1;
    WaitResult(reply, timeout, start, m + 3u);
    RestoreLine();
    if (reply.Bytes[0] != resDone)
        ResultFailed(reply.Bytes[0], false);
}

void clVXCommLL1::Cmd0C() { Acknowledged(Packet({0x0C, kEnd})); }

// Only the low byte is sent and remembered: 0x0123 selects 0x23. Page changes after the command
// has gone out, so an exception while sending keeps the old value.
void clVXCommLL1::CmdSetPage(std::uint16_t page)
{
    const auto p = static_cast<std::uint8_t>(page);
    ShortCommand(Packet({0x0D, p, kEnd}));
    Page = p;
}

void clVXCommLL1::Cmd0E(const VX_CMD0E& params, std::uint8_t c)
{
    ShortCommand(Packet({0x0E, params.A, static_cast<std::uint8_t>(params.W >> 8), static_cast<std::uint8_t>(params.W),
                         params.B, c, kEnd}));
}

std::array<std::uint8_t, 3> clVXCommLL1::Cmd0F()
{
    VX_PACKET reply;
    FixedReply(Packet({0x0F, kEnd}), reply, 4);
    return {reply.Bytes[1], reply.Bytes[2], reply.Bytes[3]};
}

// The value goes low byte first, the reverse of the addresses in RangePacket: 0x1234 is sent as 11
// 34 12 55.
void clVXCommLL1::Cmd11(std::uint16_t value)
{
    ShortCommand(Packet({0x11, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), kEnd}));
}

std::uint32_t clVXCommLL1::Cmd12()
{
    VX_PACKET reply;
    FixedReply(Packet({0x12, kEnd}), reply, 5);
    const std::uint8_t* r = reply.Bytes + 1;
    // The low word comes first, but each word has its high byte first: 56 78 12 34 gives
    // 0x12345678.
    return std::uint32_t{r[2]} << 24 | std::uint32_t{r[3]} << 16 | std::uint32_t{r[0]} << 8 | r[1];
}

void clVXCommLL1::CmdSetMode(std::uint8_t value) { ShortCommand(Packet({0x13, value, kEnd})); }

// The wait is EraseTime whatever the length of the range. For chip code 0xF6 both resDone and
// resFailed return normally, so there a return shows only that the programmer answered; any other
// byte still throws.
void clVXCommLL1::CmdErase(const clAdrs& start, const clAdrs& stop, std::uint8_t code)
{
    VX_ASSERT(start <= stop);
    SendPacket(RangePacket(code, start, stop), kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 1;
    WaitResult(reply, EraseTime, start, Length(start, stop));
    // One device answers a successful erase as failed.
    if (reply.Bytes[0] == resDone || (reply.Bytes[0] == resFailed && ChipCode == 0xF6))
        return;
    ResultFailed(reply.Bytes[0], false);
}

// Sends only the range, with no data after it, and does not switch the line to flow control as
// CmdPgm does.
void clVXCommLL1::CmdFastPgm(const clAdrs& start, const clAdrs& stop)
{
    VX_ASSERT(start <= stop);
    SendPacket(RangePacket(0x17, start, stop), kPacketMs);
    DrainOutput(100);
    VX_PACKET reply;
    reply.Count = 1;
    const std::uint32_t n = Length(start, stop);
    // Writing the whole image may outlast one wait: the wait starts over once
    // when the programmer is still busy at the end of its progress.
    WaitResult(reply, PgmTimeout(PgmTime, n), start, n, true);
    if (reply.Bytes[0] != resDone)
        ResultFailed(reply.Bytes[0], true);
}

std::uint8_t clVXCommLL1::CmdGetFeature()
{
    VX_PACKET reply;
    FixedReply(Packet({0x1B, kEnd}), reply, 2);
    return reply.Bytes[1];
}
