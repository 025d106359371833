#include "vxswtch.h"

namespace {

constexpr const char* kPrjFile = "prj_file";
constexpr const char* kLastCom = "last_com";
constexpr const char* kConnCom = "conn_com";
constexpr const char* kSize = "size";
constexpr const char* kScan = "scan";
constexpr const char* kForceDemo = "force_demo";
constexpr const char* kIsFreq = "is_freq";

}  // namespace

clVxSwtch::clVxSwtch(int argc, char** argv) : clSwtch(argc, argv) { clVxSwtch::AddSwitches(); }

clVxSwtch::~clVxSwtch() = default;

void clVxSwtch::AddSwitches()
{
    for (const char* id : {kPrjFile, kLastCom, kConnCom, kSize, kScan, kForceDemo, kIsFreq})
        Add(clSwtchId(id));
    const struct {
        const char* Text;
        const char* Id;
    } texts[] = {
        {"P:", kPrjFile}, {"Size:", kSize}, {"LastCom:", kLastCom}, {"Com:", kConnCom},
        {"Scan", kScan},  {"Demo", kForceDemo}, {"FREQ", kIsFreq},
    };
    for (const auto& t : texts)
        Add(clSwtchStr(t.Text, Find(clSwtchId(t.Id)), strIgnoreCase));
}

int clVxSwtch::GetPrjFile(const char*& value) { return SwtchEquStr(clSwtchId(kPrjFile), value); }

int clVxSwtch::GetRanged(const char* id, std::int32_t low, std::int32_t high, std::int32_t& value)
{
    std::int32_t read = 0;
    if (!SwtchEquLong(clSwtchId(id), read) || read < low || read > high)
        return 0;
    value = read;
    return 1;
}

int clVxSwtch::GetLastCom(std::int32_t& value) { return GetRanged(kLastCom, 0, kMaxLastCom, value); }

int clVxSwtch::GetConnCom(std::int32_t& value) { return GetRanged(kConnCom, kMinConnCom, kMaxConnCom, value); }

int clVxSwtch::GetSize(std::int32_t& value) { return GetRanged(kSize, kMinSizeKb, kMaxSizeKb, value); }

int clVxSwtch::IsScan() { return IsSwtchExist(clSwtchId(kScan)); }

int clVxSwtch::IsFreq() { return IsSwtchExist(clSwtchId(kIsFreq)); }
