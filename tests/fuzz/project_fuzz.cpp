// The project file reader on any bytes: every load ends in an answer or one
// of the reader's exceptions, and a project that loaded saves and loads back
// to the same bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "clexpt.h"
#include "fuzzfile.h"
#include "srvvexa.h"
#include "vexaopts.h"

namespace {

TBscOptServer& Server()
{
    static TBscOptServer* server = [] {
        auto* s = new TBscOptServer("Vexa.W32");
        AddVexaOptions(*s->Add(std::make_unique<TBscOptGrp>(TResId{2u})), nullptr);
        return s;
    }();
    return *server;
}

std::string Saved(TBscOptServer& server)
{
    std::ostringstream out;
    server.GetIdent().Write(out);
    server.Save(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBscOptServer& server = Server();
    const std::string path = FuzzFile("project", data, size);
    int loaded = 0;
    try {
        loaded = server.Load(path.c_str());
    } catch (const clBscExpt&) {
        return 0;
    }
    if (loaded != 1)
        return 0;
    const std::string first = Saved(server);
    const std::string again = FuzzFile("project", reinterpret_cast<const std::uint8_t*>(first.data()), first.size());
    if (server.Load(again.c_str()) != 1 || Saved(server) != first)
        __builtin_trap();
    return 0;
}
