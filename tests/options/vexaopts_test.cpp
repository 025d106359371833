#include <gtest/gtest.h>
#include <fstream>

#include <QCryptographicHash>
#include <QByteArray>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "opttest.h"
#include "srvvexa.h"
#include "testsupport/scratchdir.h"
#include "vexaopts.h"

namespace {

class ProgramOptions : public ::testing::Test {
protected:
    ProgramOptions() { AddVexaOptions(*server.Add(std::make_unique<TBscOptGrp>(TResId{2u})), nullptr); }

    std::string Saved()
    {
        std::ostringstream out;
        server.GetIdent().Write(out);
        server.Save(out);
        return out.str();
    }

    // The ids of the records of a project file, in order.
    static std::vector<std::uint32_t> RecordIds(const std::string& file)
    {
        std::vector<std::uint32_t> ids;
        std::size_t at = 1 + static_cast<unsigned char>(file[0]);
        while (at < file.size()) {
            ids.push_back(static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8);
            std::uint32_t size = 0;
            for (int i = 0; i < 4; ++i)
                size |= std::uint32_t{static_cast<unsigned char>(file[at + 2 + i])} << (8 * i);
            at += 2 + 4 + size + 2;
        }
        return ids;
    }

    // The value of the option id, through a twin of its class.
    template <class Opt>
    auto Value(std::uint32_t id)
    {
        Opt twin(id);
        server.GetData(clID<clVXOptIDType>(id), twin);
        return twin.GetValue();
    }
    template <class Opt>
    auto Value()
    {
        Opt twin;
        server.GetData(clID<clVXOptIDType>(twin.GetId()), twin);
        return twin.GetValue();
    }
    template <class Opt, class T>
    void Set(std::uint32_t id, T value)
    {
        Opt twin(id);
        twin.GetValue() = value;
        server.SetData(clID<clVXOptIDType>(id), twin);
    }

    TBscOptServer server{"Vexa.W32"};
};

TEST_F(ProgramOptions, DefaultsRightAfterBuilding)
{
    EXPECT_EQ(Value<TProjDesc>(), "");
    EXPECT_EQ(Value<TChipID>(), 1);
    EXPECT_EQ(Value<TAutoSigChk>(), 1);
    EXPECT_EQ(Value<TAutoBlkChk>(), 1);
    EXPECT_EQ(Value<TAutoErase>(), 0);
    for (std::uint32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(Value<clRefType>(SpaceOptId(k, spcRefType)), ftNone);
        EXPECT_EQ(Value<clLastFill>(SpaceOptId(k, spcLastFill)), 0xFF);
        EXPECT_EQ(Value<TSpcCLState>(SpaceOptId(k, spcCLState)), 1u);
        EXPECT_FALSE(Value<TSpcCLThree>(SpaceOptId(k, spcCLThree)));
        EXPECT_EQ(Value<TDumpY>(SpaceOptId(k, spcDumpY)), 40);
        EXPECT_EQ(Value<TDumpX>(SpaceOptId(k, spcDumpX)), 90);
        EXPECT_EQ(Value<TLineWidthOpt>(SpaceOptId(k, spcLineWidth)), 16);
    }
    for (std::uint32_t k : {1u, 4u, 6u}) {
        EXPECT_EQ(Value<TStartEdit>(SpaceOptId(k, spcPage1)), "0000h");
        EXPECT_EQ(Value<TStopEdit>(SpaceOptId(k, spcPage2)), "FFFFh");
    }
    // Space 0 has only its reference file.
    EXPECT_TRUE(server.IsIdExist(clID<clVXOptIDType>(SpaceOptId(0, spcRefLoad))));
    EXPECT_FALSE(server.IsIdExist(clID<clVXOptIDType>(SpaceOptId(0, spcBuffer))));
    EXPECT_FALSE(server.IsIdExist(clID<clVXOptIDType>(SpaceOptId(0, spcRefType))));
}

TEST_F(ProgramOptions, EveryBufferIsOneByteFFAtZero)
{
    std::ostringstream out;
    server.Save(out);
    const std::string file = out.str();
    const std::string buffer = Record(0x801, LE(1, 4) + std::string(10, '\0') + "\xFF");
    EXPECT_NE(file.find(buffer), std::string::npos);

    THBuffOpt option(nullptr, 4);
    EXPECT_EQ(option.GetId(), 0x1401u);
    clVXHugeBuffer& b = option.GetValue();
    EXPECT_EQ(b.GetSpaceId(), 4u);
    EXPECT_EQ(b.GetSize(), 1u);
    EXPECT_EQ(b.GetCmdStartAdrs().GetLinear(), 0u);
    EXPECT_EQ(b.GetCmdStopAdrs().GetLinear(), 0u);
    // Auto-fill stays on with 0xFF; the default leaves the buffer alone.
    ASSERT_EQ(b.SetParams(2, clAdrs(0x10u)), 1);
    option.SetDefault();
    unsigned char bytes[2] = {};
    b.GetCode(clAdrs(0x10u), clAdrs(0x11u), bytes);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(b.GetSize(), 2u);
}

// The default project with every option on, byte for byte.
TEST_F(ProgramOptions, DefaultProject)
{
    const std::string file = Saved();
    EXPECT_EQ(file.size(), 1411u);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(file.data(), static_cast<qsizetype>(file.size())), QCryptographicHash::Sha256);
    EXPECT_EQ(digest.toHex().left(16).toStdString(), "b7150e8c9c793ecb");
    const std::string start = kHeader + Record(0x81, std::string(1, '\0')) + Record(0x803, "\xFF");
    EXPECT_EQ(file.substr(0, start.size()), start);

    // Description, the reference types, then every other option as added.
    std::vector<std::uint32_t> expected = {0x81, 0x803, 0xC03, 0x1003, 0x1403, 0x1803, 0x1C03, 0x82};
    for (std::uint32_t k = 1; k <= 6; ++k)
        for (std::uint32_t offset : {0x401, 0x402, 0x411, 0x412, 0x413, 0x40E, 0x40D, 0x40C, 0x40A, 0x40B, 0x409, 0x410,
                                     0x40F, 0x408, 0x407, 0x406, 0x405, 0x404})
            expected.push_back((k << 10) + offset);
    for (std::uint32_t id : {0x402, 0x814, 0x815, 0xC14, 0x1814, 0x1815, 0x1816, 0x1414, 0x1415, 0x1015, 0x1C14, 0x1C15,
                             0x9E, 0x100, 0x9F})
        expected.push_back(id);
    EXPECT_EQ(RecordIds(file), expected);
}

TEST_F(ProgramOptions, ProjectOnlyLeavesBuffersAndReferenceFilesOut)
{
    for (std::uint32_t k = 1; k <= 6; ++k) {
        server.SwitchOff(clID<clVXOptIDType>(SpaceOptId(k, spcBuffer)));
        server.SwitchOff(clID<clVXOptIDType>(SpaceOptId(k, spcRefLoad)));
    }
    const std::string file = Saved();
    EXPECT_EQ(file.size(), 1219u);
    EXPECT_EQ(RecordIds(file).size(), 119u);
}

TEST_F(ProgramOptions, LongValuesAreFourBytes)
{
    Set<TGotoOpt>(SpaceOptId(1, spcGoto), 0x12345678u);
    const std::string file = Saved();
    EXPECT_NE(file.find(Record(0x808, LE(0x12345678, 4))), std::string::npos);
}

TEST_F(ProgramOptions, RoundTripAndOlderFiles)
{
    Set<TDumpH>(SpaceOptId(3, spcDumpH), 300);
    Set<TFindOpt>(SpaceOptId(3, spcFind), std::string("\xE4\xF6", 2));
    Set<TSpcCLThree>(SpaceOptId(3, spcCLThree), true);
    const ScratchDir scratch;
    const std::string path = (scratch.Get() / "p.vxf").string();
    ASSERT_EQ(server.Save(path.c_str()), 1);
    Set<TDumpH>(SpaceOptId(3, spcDumpH), 1);
    ASSERT_EQ(server.Load(path.c_str()), 1);
    EXPECT_EQ(Value<TDumpH>(SpaceOptId(3, spcDumpH)), 300);
    EXPECT_EQ(Value<TFindOpt>(SpaceOptId(3, spcFind)), std::string("\xE4\xF6", 2));
    EXPECT_TRUE(Value<TSpcCLThree>(SpaceOptId(3, spcCLThree)));

    // A file without the dump-window records leaves their defaults.
    std::ofstream(path, std::ios::binary) << kHeader + Record(0x82, LE(0x1234, 2));
    ASSERT_EQ(server.Load(path.c_str()), 1);
    EXPECT_EQ(Value<TChipID>(), 0x1234);
    EXPECT_EQ(Value<TDumpH>(SpaceOptId(3, spcDumpH)), 0);
    EXPECT_EQ(Value<TDumpW>(SpaceOptId(3, spcDumpW)), 0);
    EXPECT_EQ(Value<TDumpY>(SpaceOptId(3, spcDumpY)), 40);
    EXPECT_EQ(Value<TDumpX>(SpaceOptId(3, spcDumpX)), 90);
}

}  // namespace
