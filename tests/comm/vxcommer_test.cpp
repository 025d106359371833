#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "cladrs.h"
#include "clerrmngr.h"
#include "testsupport/scriptntfy.h"
#include "vxcommer.h"

namespace {

// The texts exactly as the user sees them, misspellings and double blanks
// included.
TEST(CommErrorTexts, TableHoldsEveryTextVerbatim)
{
    const char* const expected[] = {
        "No error happened",
        "Cannot connect with Vexa programmer.\nEntering off line mode.",
        "General communication error with the programmer.",
        "Device is not blank.",
        "Device signature mismatch.",
        "Erase operation has failed.",
        "Check sum operation has failed.",
        "Communication has failed.",
        "Programming data error at %04lXh.",
        "Data verify has failed at address %04lXh\nDevice value: %02Xh\nBuffer value: %02Xh\nContinue ?",
        "Security operation has failed.",
        "Error on log stream.",
        "Internal error.",
        "Cannot connect to Demo protocol.",
        "A wrong adapter is conected to the Vexa programmer.",
        "Vexa programmer firmware version does not support this device.",
        "Vexa programmer firmware version is not supported by Vexa for Windows software.\n"
        "Please contact Kestrin for a firmware update.",
        "Final verify operation has failed.",
        "Verify operation has failed.",
        "Verify operation has failed at sector %i\nDevice CRC32: %08lXh\nBuffer  CRC32: %08lXh\nContinue ?",
        "Erasing the chip will also erase the boot loader.\nContinue?",
        "Erasing this block will also erase the boot loader.\nContinue?",
        "Do you want a whole chip erase?",
        "Erasing above address 1DFFh will disable the boot loader.\nContinue?",
        "Programming above address 1DFFh will disable the boot loader.\nContinue?",
        "Invalid order.",
        "Programming Vpp has drop below permited voltage.",
        "The device is in stand-alone mode (Power-Up)\nReconnect to the device.",
        "Out of space error.",
        "Hardware read error.",
        "Hardware write error.",
        "Hardware fill error.",
        "The programmer's boot loader stays at another line speed.\n"
        "Switch the programmer off and on, then connect again.",
    };
    static_assert(std::size(expected) == commErrCount);
    for (unsigned no = 0; no < commErrCount; ++no) {
        ASSERT_NE(GetCommErrText(no), nullptr) << "error " << no;
        EXPECT_STREQ(GetCommErrText(no), expected[no]) << "error " << no;
    }
    EXPECT_EQ(GetCommErrText(commErrCount), nullptr);
    EXPECT_EQ(GetCommErrText(0xFFFF), nullptr);
}

// The text a report carries, none when it has no text.
std::optional<std::string> TextOf(const clBasicErr& err)
{
    char* text = err.GetErrStr();
    if (!text)
        return std::nullopt;
    std::string copy = text;
    std::free(text);
    return copy;
}

TEST(CommReports, NumberedReportCarriesItsTableTextBelow28AndAbove31)
{
    for (unsigned no : {0u, 1u, 2u, 3u, 5u, 8u, 9u, 13u, 19u, 27u, 28u, 29u, 31u, 32u, 33u, 0xFFFFu}) {
        const clVXCommEr report(0x4711, static_cast<std::uint16_t>(no), errInternal, optAbort | optRetry);
        EXPECT_EQ(report.GetErrNo(), no);
        EXPECT_EQ(report.GetErrType(), errInternal);
        EXPECT_EQ(report.GetErrOpt(), optAbort | optRetry);
        EXPECT_EQ(report.GetPrcssId(), 0x4711u);
        if (no < 28 || no == ceMonitorStuck)
            EXPECT_EQ(TextOf(report), GetCommErrText(no)) << "error " << no;
        else
            EXPECT_EQ(TextOf(report), std::nullopt) << "error " << no;
    }
    EXPECT_EQ(TextOf(clVXCommEr(0, ceConnect, errError, optOk)),
              "Cannot connect with Vexa programmer.\nEntering off line mode.");
}

// Error 4 shows what the last signature check found, not the table text. This
// is the one test that sets the signature text, so that it sees its start.
TEST(CommReports, SignatureReportCarriesTheLastCheck)
{
    EXPECT_EQ(TextOf(clVXCommEr(0, ceSignature, errError, optAbort)), "");
    SetSigErrText("Read 1E 51 0F, expected 1E 52 0F");
    EXPECT_EQ(TextOf(clVXCommEr(0, ceSignature, errError, optAbort)), "Read 1E 51 0F, expected 1E 52 0F");
    EXPECT_STREQ(GetCommErrText(ceSignature), "Device signature mismatch.");
    SetSigErrText("");
}

// The reports that fill their format: number, severity, buttons and text.
TEST(CommReports, FilledReportsShowTheirValues)
{
    const struct {
        const char* name;
        std::unique_ptr<clBasicErr> report;
        std::uint16_t no;
        ERR_TYPE type;
        std::uint8_t opt;
        const char* text;
    } cases[] = {
        {"verify at 7F", std::make_unique<clVXCommVrfErr>(7, clAdrs(0x7F), 0xA5, 0xFF), 9, errNote, 0x0C,
         "Data verify has failed at address 007Fh\nDevice value: A5h\nBuffer value: FFh\nContinue ?"},
        {"verify above 64 KB", std::make_unique<clVXCommVrfErr>(7, clAdrs(0x12345), 0x00, 0x0F), 9, errNote, 0x0C,
         "Data verify has failed at address 12345h\nDevice value: 00h\nBuffer value: 0Fh\nContinue ?"},
        {"program, high word", std::make_unique<clVXCommPgmErr>(7, 0x0000, 0x0001), 8, errError, 0x04,
         "Programming data error at 10000h."},
        {"program, low word", std::make_unique<clVXCommPgmErr>(7, 0x00AB, 0x0000), 8, errError, 0x04,
         "Programming data error at 00ABh."},
        {"program, both words", std::make_unique<clVXCommPgmErr>(7, 0xFFFF, 0xFFFF), 8, errError, 0x04,
         "Programming data error at FFFFFFFFh."},
        {"sector", std::make_unique<clVXCommSectVfyErr>(7, 3, 0xDEADBEEF, 0x1), 19, errNote, 0x0C,
         "Verify operation has failed at sector 3\nDevice CRC32: DEADBEEFh\nBuffer  CRC32: 00000001h\nContinue ?"},
        {"last sector", std::make_unique<clVXCommSectVfyErr>(7, 255, 0, 0xFFFFFFFF), 19, errNote, 0x0C,
         "Verify operation has failed at sector 255\nDevice CRC32: 00000000h\nBuffer  CRC32: FFFFFFFFh\nContinue ?"},
        {"blank", std::make_unique<clVXCommBlnkErr>(7, clAdrs(0x10), 0x00), 3, errNote, 0x08,
         "Device is not blank."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.report->GetErrNo(), c.no) << c.name;
        EXPECT_EQ(c.report->GetErrType(), c.type) << c.name;
        EXPECT_EQ(c.report->GetErrOpt(), c.opt) << c.name;
        EXPECT_EQ(c.report->GetPrcssId(), 7u) << c.name;
        EXPECT_EQ(TextOf(*c.report), c.text) << c.name;
    }
}

// Through a manager, a report reaches the notifier whole and the scripted
// answers come back in order; an unscripted report is answered Ok.
TEST(CommReports, ReachTheNotifierThroughTheManager)
{
    auto script = std::make_shared<NotifyScript>();
    script->Answer(resCancel);
    clErrMngr manager;
    manager.OpenErrMngr(new ScriptedNotifier(script), nullptr);

    EXPECT_EQ(manager << clVXCommEr(0x99, ceConnect, errError, optOk), resCancel);
    EXPECT_EQ(manager << clVXCommEr(0x99, ceOutOfSpace, errError, optAbort), resOk);
    manager.CloseErrMngr();
    EXPECT_EQ(manager << clVXCommEr(0x99, ceGeneral, errError, optAbort), resOk);

    ASSERT_EQ(script->Shown().size(), 2u);
    const ShownReport& first = script->Shown()[0];
    EXPECT_EQ(first.ErrNo, ceConnect);
    EXPECT_EQ(first.ErrType, errError);
    EXPECT_EQ(first.ErrOpt, optOk);
    EXPECT_EQ(first.Window, 0x99u);
    EXPECT_EQ(first.Text, GetCommErrText(ceConnect));
    EXPECT_EQ(script->Shown()[1].Text, std::nullopt);
    EXPECT_EQ(script->Unanswered(), 0u);
}

}  // namespace
