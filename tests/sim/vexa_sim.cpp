// vexa-sim: the simulated programmer as a program of its own. It prints the path of its
// pseudo-terminal as VEXA_COM1=<path> and answers there until it is interrupted.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <iostream>
#include <string>
#include <string_view>

#include "dbase32.h"
#include "dbdevice.h"
#include "devices.h"
#include "programmer.h"

namespace {

constexpr std::string_view kUsage =
    "usage: vexa-sim [--device NAME | --code N] [--monitor] [--identity TEXT] [--version TEXT] [--adapter N]\n"
    "                [--pacing]\n"
    "  --device NAME    the device in the socket: a device name of the database (27C256),\n"
    "                   with the adapter it needs, or eprom32k, flash128k, mcu4k, mcu8kboot\n"
    "  --code N         the device of that code in the device database\n"
    "  --monitor        start in the boot monitor instead of the firmware\n"
    "  --identity TEXT  firmware identity, 5 characters (VEXAF)\n"
    "  --version TEXT   firmware version, 5 characters (V4.80)\n"
    "  --adapter N      adapter id the programmer reports\n"
    "  --pacing         every byte takes its line time\n";

bool Number(const char* text, long max, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 0);
    return *text && !*end && value >= 0 && value <= max;
}

// The code of the database device of that name (any case); 0 when none.
std::uint16_t DatabaseCode(const clDataBase& db, std::string_view name)
{
    struct Search {
        std::string_view name;
        std::uint16_t code = 0;
    } search{name};
    db.IterChipsHdr(
        [](clDBChipHdr& hdr, void* user) {
            auto& s = *static_cast<Search*>(user);
            const std::string_view candidate = hdr.GetName();
            const bool same = candidate.size() == s.name.size() &&
                              std::equal(candidate.begin(), candidate.end(), s.name.begin(), [](char a, char b) {
                                  return std::toupper(static_cast<unsigned char>(a)) ==
                                         std::toupper(static_cast<unsigned char>(b));
                              });
            if (!same)
                return 1;
            s.code = hdr.GetChipId();
            return 0;
        },
        &search);
    return search.code;
}

// What the socket holds, as the simulator tells it when it starts.
struct Socket {
    std::string device = "none";
    std::string adapter = "none";
};

// Puts the database's device of that code in the socket: false, told, when
// the database has none or the simulator cannot hold it.
bool ApplyCode(vxsim::Config& c, std::uint16_t code, Socket& socket)
{
    const clDataBase db(GetDLLDBaseInstance());
    try {
        vxsim::ApplyDatabaseDevice(c, db, code);
        const clDBChipHdr hdr = db.GetChipHdr(code);
        socket.device = std::string(hdr.GetName()) + " (code " + std::to_string(code) + ")";
        socket.adapter = std::string(db.GetAdptr(hdr.GetAdptrNo()).GetName()) + " (id " +
                         std::to_string(c.adapterId) + ")";
    } catch (const clExcptType<clDbBadId>&) {
        std::cerr << "vexa-sim: the device database has no device code " << code << "\n";
        return false;
    } catch (const std::invalid_argument& e) {
        std::cerr << "vexa-sim: cannot hold device code " << code << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

bool Parse(int argc, char** argv, vxsim::Config& c, Socket& socket)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--monitor") {
            c.startIn = vxsim::StartIn::Monitor;
        } else if (a == "--pacing") {
            c.pacing = true;
        } else if (a == "--device" && hasValue) {
            const std::string_view name = argv[++i];
            if (const vxsim::DeviceProfile* d = vxsim::FindProfile(name)) {
                vxsim::Apply(c, *d);
                socket.device = std::string(name);
                socket.adapter = "id " + std::to_string(c.adapterId);
            } else if (const std::uint16_t code = DatabaseCode(clDataBase(GetDLLDBaseInstance()), name)) {
                if (!ApplyCode(c, code, socket))
                    return false;
            } else {
                std::cerr << "vexa-sim: no device " << name << " in the device database\n";
                return false;
            }
        } else if (a == "--code" && hasValue) {
            long code = 0;
            if (!Number(argv[++i], 0xFFFF, code)) {
                std::cerr << "vexa-sim: device code " << argv[i] << " is not a number\n";
                return false;
            }
            if (!ApplyCode(c, static_cast<std::uint16_t>(code), socket))
                return false;
        } else if (a == "--identity" && hasValue) {
            c.identity = argv[++i];
        } else if (a == "--version" && hasValue) {
            c.version = argv[++i];
        } else if (a == "--adapter" && hasValue) {
            long id = 0;
            if (!Number(argv[++i], 255, id)) {
                std::cerr << "vexa-sim: adapter id " << argv[i] << " is not a number from 0 to 255\n";
                return false;
            }
            c.adapterId = static_cast<std::uint8_t>(id);
            socket.adapter = "id " + std::to_string(id);
        } else {
            std::cerr << "vexa-sim: cannot use " << a << "\n" << kUsage;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    vxsim::Config config;
    Socket socket;
    if (!Parse(argc, argv, config, socket)) {
        return 2;
    }
    // The signals are taken by sigwait below, not by the simulator's thread.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        vxsim::Programmer sim(config);
        std::cout << "VEXA_COM1=" << sim.DevicePath() << std::endl;
        std::cout << "device " << socket.device << ", adapter " << socket.adapter
                  << (config.startIn == vxsim::StartIn::Monitor ? ", in the boot monitor" : "") << std::endl;
        int sig = 0;
        sigwait(&stop, &sig);
        sim.Stop();
        for (const std::string& a : sim.Log().Anomalies()) {
            std::cerr << "vexa-sim: " << a << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "vexa-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
