// The communication library and the boot library both carry the platform
// layer. Loaded into one program (the communication object opens the boot
// library), each must keep its copy to itself: no platform symbol may be
// exported, or the two copies would be one symbol with two homes. What the
// libraries mark for export stays reachable.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// A handle on a library of ours, opened by its path.
class Library {
public:
    explicit Library(const char* path) : Handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (Handle != nullptr)
            ::dlclose(Handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void* Get() const { return Handle; }
    // Whether the library (or a library it needs) exports the symbol.
    bool Exports(const char* symbol) const { return ::dlsym(Handle, symbol) != nullptr; }

private:
    void* Handle;
};

// Platform functions that both libraries use (mangled names).
constexpr const char* kPlatformSymbols[] = {
    "_ZN2pl9SupportedERKNS_12LineSettingsE",                                       // pl::Supported
    "_ZNK2pl11SteadyClock5NowMsEv",                                                // pl::SteadyClock::NowMs
    "_ZN2pl8WaitSentERNS_10SerialLineERNS_5ClockEm",                               // pl::WaitSent
    "_ZN2pl11OpenComLineEjRKNS_12LineSettingsE",                                   // pl::OpenComLine
    "_ZN2pl7ComPathEjRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",      // pl::ComPath
    "_ZN2pl7TtyLine4ReadESt4spanIhLm18446744073709551615EE",                       // pl::TtyLine::Read
};

TEST(PlatformHomes, BothLibrariesLoadIntoOneProgramWithoutSharingThePlatform)
{
    const Library comm(VX_COMM_PATH);
    ASSERT_NE(comm.Get(), nullptr) << ::dlerror();
    const Library boot(VX_BOOT_PATH);
    ASSERT_NE(boot.Get(), nullptr) << ::dlerror();
    for (const char* symbol : kPlatformSymbols) {
        EXPECT_FALSE(comm.Exports(symbol)) << symbol;
        EXPECT_FALSE(boot.Exports(symbol)) << symbol;
    }
    // What is marked for export still is: the port driver, the boot entry.
    EXPECT_TRUE(comm.Exports("_Z8PortOpenjjSt4spanIKtLm4EEjj"));
    EXPECT_TRUE(boot.Exports("com_init"));
}

}  // namespace
