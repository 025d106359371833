// A stand-in for the boot library: com_init reports 37.5 % and 100 %, notes
// the port it was given in VEXA_STUB_BOOT_PORT and answers STUB_BOOT_ANSWER.
// Built without STUB_BOOT_ANSWER it has no com_init at all.

#include <cstdlib>
#include <string>

#ifdef STUB_BOOT_ANSWER
extern "C" __attribute__((visibility("default"))) int com_init(int port, void (*progress)(double)) noexcept
{
    setenv("VEXA_STUB_BOOT_PORT", std::to_string(port).c_str(), 1);
    progress(37.5);
    progress(100.0);
    return STUB_BOOT_ANSWER;
}
#else
extern "C" __attribute__((visibility("default"))) int stub_without_entry() noexcept { return 0; }
#endif
