// The configuration-byte, security and All pages against the simulated
// programmer on a pseudo-terminal that stands in for COM1: what the pages
// show is what the device ends up holding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include <QCheckBox>
#include <QDeadlineTimer>

#include "config.h"
#include "dbdevice.h"
#include "lstedit.h"
#include "mainwin.h"
#include "programmer.h"
#include "spcalldlg.h"
#include "spccfgdlg.h"
#include "spcscrtydlg.h"
#include "vexabuff.h"

namespace {

// Presses the main window's buttons on its special pages and checks the result at the far end, in
// the memory and packet log of a simulated programmer. Start joins the two through VEXA_COM1 and
// must run first in a test. A test then fills a page or buffer, notes PacketCount(), presses 139
// to program or 142 to verify, and compares Cells() and the commands logged since that count. The
// window and the simulator live in the fixture and are taken down in a fixed order.
constexpr std::uint16_t k87C51 = 61;       // three lock bits, 64-byte encryption table
constexpr std::uint16_t kP89C51RA = 172;   // flash with a signature, erasable; status and boot bytes
constexpr int kCmdSignature = 0x06;
constexpr int kCmdErase = 0x14;
constexpr int kCmdLockOrTable = 0x0B;
constexpr int kCmdProgram = 0x0A;
constexpr int kCmdProgramConfig = 0x15;
constexpr int kCmdRead = 0x09;
constexpr int kCmdReadConfig = 0x16;

class SimPages : public testing::Test {
protected:
    // Takes the chip as a parameter because the tests need different devices, and both sides must
    // agree on it: the simulator gets it from the database before the window selects the same one.
    // It is a void method, not a constructor, because ASSERT_EQ can only be used where a plain
    // return is allowed.
    void Start(std::uint16_t chip)
    {
        vxsim::Config config;
        vxsim::ApplyDatabaseDevice(config, clDataBase(GetDLLDBaseInstance()), chip);
        Sim = std::make_unique<vxsim::Programmer>(std::move(config));
        // Has to be set before Win->Start(), which looks for the programmer on COM1 and finds the
        // pseudo-terminal through this variable.
        setenv("VEXA_COM1", Sim->Path().c_str(), 1);
        Win = std::make_unique<MainWin>(std::initializer_list<const char*>{"vexawin", "-LastCom:1"});
        Win->Start();
        ASSERT_EQ(Win->Dia->GetComm().GetProtocol(), 1)
            << "the programmer answered" << Win->Reports->Told() << Win->CommReports->Told();
        Win->Dia->SetChip(chip, true);
        // Drops the sounds of the set-up, so that a test sees only those of its own operation.
        Win->Sounds.clear();
    }
    // The window goes first because it still holds the connection to the simulator's
    // pseudo-terminal. The variable is removed last, so that the next test does not inherit a path
    // that no longer exists.
    ~SimPages() override
    {
        Win.reset();
        Sim.reset();
        unsetenv("VEXA_COM1");
    }

    // Returns a copy of the cells, so a vector taken earlier keeps its values when a later
    // operation changes the device.
    std::vector<std::uint8_t> Cells(int space) const
    {
        return Sim->Inspect([space](const vxsim::Engine& e) { return e.Memory().Cells(space); });
    }
    // The commands the programmer received from the packet `from` on.
    std::vector<int> Commands(std::size_t from = 0) const
    {
        std::vector<int> codes;
        const vxsim::Transcript log = Sim->Log();
        for (std::size_t i = from; i < log.Packets().size(); ++i)
            codes.push_back(log.Packets()[i].command);
        return codes;
    }
    std::size_t PacketCount() const { return Sim->Log().Packets().size(); }
    static std::size_t Count(const std::vector<int>& codes, int code)
    {
        return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code));
    }
    // Gives the index of the first match, or codes.size() when there is none. In {6, 20, 10} the
    // code 20 gives 1 and an absent code gives 3, which is greater than every real index.
    static std::ptrdiff_t First(const std::vector<int>& codes, int code)
    {
        return std::find(codes.begin(), codes.end(), code) - codes.begin();
    }
    // Searches from the back and turns the reverse iterator into a forward index. For the code 6
    // in {6, 20, 6} the search stops at once, rend() - it is 3, and the result is 2. An absent
    // code gives -1.
    static std::ptrdiff_t Last(const std::vector<int>& codes, int code)
    {
        const auto it = std::find(codes.rbegin(), codes.rend(), code);
        return it == codes.rend() ? -1 : codes.rend() - it - 1;
    }
    // Clicks 6 pixels from the left edge, at half height, where the indicator is. The middle of a
    // wide check box can lie beyond its label, where a click does not toggle it.
    static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    void Press(int id) { QTest::mouseClick(Win->Ctl<QPushButton>(id), Qt::LeftButton); }

    std::unique_ptr<vxsim::Programmer> Sim;
    std::unique_ptr<MainWin> Win;
};

TEST_F(SimPages, TheEncryptionTableAndTheLockBitsShownAreProgrammedInThatOrder)
{
    Start(k87C51);
    Win->SelectTab("Security");
    auto* page = dynamic_cast<clSpcScrtyDlg*>(Win->Dia->GetCurSpcDlg());
    ASSERT_NE(page, nullptr);
    clVXHugeBuffer& table = *page->GetBuf();
    ASSERT_EQ(table.GetLength(), 64u);
    std::vector<unsigned char> key(64);
    // Fills the key with 40h to 7Fh, 64 different values, so that a shifted or swapped byte shows
    // in the comparison.
    std::iota(key.begin(), key.end(), 0x40);
    table.SetCode(table.GetStartAdrs(), table.GetStartAdrs() + 63, key.data());
    Tick(page->GetEncryption());
    Tick(page->GetLockBit(0));
    // Lock bits 0 and 2 are ticked with a gap between them, which shows that each box drives its
    // own bit and not a number of bits counted from the first.
    Tick(page->GetLockBit(2));
    const std::size_t before = PacketCount();

    Press(139);
    EXPECT_EQ(Win->Status(), "Ready");
    const std::vector<std::uint8_t> enc = Cells(vxsim::spEncTable);
    ASSERT_GE(enc.size(), 64u);
    EXPECT_TRUE(std::equal(key.begin(), key.end(), enc.begin())) << "the encryption table is on the device";
    const std::vector<std::uint8_t> lock = Cells(vxsim::spLockBits);
    ASSERT_GE(lock.size(), 3u);
    EXPECT_EQ(lock[0], 1);
    EXPECT_NE(lock[1], 1) << "lock bit 2 was not chosen";
    EXPECT_EQ(lock[2], 1);
    // The table goes first, then the lock bits, after one signature check.
    const vxsim::Transcript log = Sim->Log();
    std::vector<bool> tables;
    // Table and lock bits travel under the same command, so byte 4 of the packet tells them apart:
    // 01h marks the table. The size test comes first because a shorter packet has no byte 4. The
    // expected {true, false} also limits the operation to one packet of each kind.
    for (std::size_t i = before; i < log.Packets().size(); ++i)
        if (log.Packets()[i].command == kCmdLockOrTable)
            tables.push_back(log.Packets()[i].bytes.size() > 4 && log.Packets()[i].bytes[4] == 0x01);
    EXPECT_EQ(tables, (std::vector<bool>{true, false}));
    EXPECT_EQ(Count(Commands(before), kCmdErase), 0u) << "the security page never erases";
}

TEST_F(SimPages, WithNothingCheckedTheSecurityPageWritesNothing)
{
    Start(k87C51);
    Win->SelectTab("Security");
    const std::size_t before = PacketCount();
    Press(139);
    EXPECT_EQ(Win->Status(), "Ready");
    EXPECT_EQ(Count(Commands(before), kCmdLockOrTable), 0u);
}

TEST_F(SimPages, AByteTypedIntoTheListIsProgrammed)
{
    Start(kP89C51RA);
    Win->SelectTab("Status Boot");
    auto* page = dynamic_cast<clSpcCnfgDlg*>(Win->Dia->GetCurSpcDlg());
    ASSERT_NE(page, nullptr);
    clLstWndMulEdit* list = page->GetList();
    // Row 1 of the list is the second configuration byte, which is why the result is looked up in
    // cfg[1] further down.
    const QPoint cell = list->visualRect(list->model()->index(1, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_NE(list->GetEditor(), nullptr);
    QTest::keyClicks(list->GetEditor(), "5Ah");
    QTest::keyClick(list->GetEditor(), Qt::Key_Return);
    // The editor goes away through the event loop, not within the key press, so events are
    // processed until it is gone. The limit of five seconds turns an editor that stays open into a
    // failure instead of a hang.
    QDeadlineTimer deadline(5000);
    while (list->GetEditor() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(list->GetEditor(), nullptr);
    EXPECT_TRUE(Win->Reports->Shown().empty());
    EXPECT_TRUE(Win->CommReports->Shown().empty());

    Press(139);
    EXPECT_EQ(Win->Status(), "Ready");
    const std::vector<std::uint8_t> cfg = Cells(vxsim::spConfig);
    ASSERT_GE(cfg.size(), 2u);
    EXPECT_EQ(cfg[1], 0x5A);
}

TEST_F(SimPages, TheAllPageProgramsAndVerifiesEverySpaceAfterOneSignatureCheckAndOneErase)
{
    Start(kP89C51RA);
    // The steps before programming are switched on so that the log can show them running once for
    // the device, not once for each space.
    AutoStepOpts steps;
    steps.sigChk = 1;
    steps.erase = 1;
    steps.blkChk = 1;
    Win->Dia->SetAutoSteps(steps);
    clVXHugeBuffer& data = *Win->Dia->GetSpcBuf(1);
    std::vector<unsigned char> pattern(256);
    // Each byte equals its address, 0 to 255, so data written to the wrong place cannot compare
    // equal.
    std::iota(pattern.begin(), pattern.end(), 0);
    data.SetCode(clAdrs(0u), clAdrs(255u), pattern.data());
    clVXHugeBuffer& cfg = *Win->Dia->GetSpcBuf(3);
    const unsigned char status = 0x01;
    cfg.SetCode(cfg.GetStartAdrs(), cfg.GetStartAdrs(), &status);
    Win->SelectTab("All");
    ASSERT_NE(dynamic_cast<clSpcAllDlg*>(Win->Dia->GetCurSpcDlg()), nullptr);
    const std::size_t before = PacketCount();

    Press(139);
    EXPECT_EQ(Win->Status(), "Ready");
    const std::vector<int> codes = Commands(before);
    EXPECT_EQ(Count(codes, kCmdSignature), 1u) << "one signature check for the whole device";
    EXPECT_EQ(Count(codes, kCmdErase), 1u) << "one erase for the whole device";
    EXPECT_LT(Last(codes, kCmdSignature), First(codes, kCmdErase)) << "the signature check is done once, first";
    EXPECT_LT(First(codes, kCmdErase), First(codes, kCmdProgram));
    EXPECT_LT(First(codes, kCmdProgram), First(codes, kCmdProgramConfig)) << "the spaces in tab order";
    const std::vector<std::uint8_t> cells = Cells(vxsim::spData);
    ASSERT_GE(cells.size(), 256u);
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), cells.begin()));
    EXPECT_EQ(Cells(vxsim::spConfig).at(0), 0x01);

    // A difference in the data space: the configuration space is verified
    // all the same, and the failure is told once, at the end.
    Sim->Change([](vxsim::Engine& e) { e.Memory().Set(vxsim::spData, 7, std::vector<std::uint8_t>{0x00}); });
    // Cleared after the programming run, so the single 11 expected below counts the failure sounds
    // of the verify alone.
    Win->Sounds.clear();
    const std::size_t verifyFrom = PacketCount();
    Press(142);
    EXPECT_EQ(Win->Status(), "Failed");
    EXPECT_EQ(Win->Sounds, std::vector<int>{11});
    const std::vector<int> verify = Commands(verifyFrom);
    EXPECT_LT(First(verify, kCmdRead), First(verify, kCmdReadConfig));
    EXPECT_GE(Count(verify, kCmdReadConfig), 1u) << "the configuration space was verified after the failure";
}

}  // namespace
