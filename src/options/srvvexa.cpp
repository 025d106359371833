/*
 * Writes the option tree to a project file and loads it back. Saving puts out the header and then
 * runs passes over the tree, each naming the priority of the next. Loading resets the options,
 * checks the header and hands each record to the first switched-on group holding its id, or skips
 * it. The forms taking a file name wrap the stream forms and turn a stream failure into 0.
 */
#include "srvvexa.h"

#include <cerrno>

#include "bscopt.h"
#include "clexpt.h"
#include "clutil.h"
#include "platform/file_stream.h"
#include "platform/replace_file.h"
#include "srvdata.h"

TBscOptServer::TBscOptServer(const char* name) : clOptSrv<clVXSrvIDType>(clID<clVXSrvIDType>(name), 65535) {}

void TBscOptServer::Progress(int, const char*) {}

int TBscOptServer::Save(const char* file)
{
    pl::ReplaceFile out;
    if (!out.Open(file ? file : ""))
        return 0;
    try {
        GetIdent().Write(out.Stream());
        Save(out.Stream());
    } catch (clExcptType<clXIO>&) {
        // A failed stream is never committed: the commit drops the file and
        // says why.
        out.Stream().setstate(std::ios::badbit);
    }
    return out.Commit() ? 1 : 0;
}

void TBscOptServer::Save(std::ostream& stream)
{
    clPriority current(65535);
    for (;;) {
        clPriority next(current);
        SavePass(stream, current, next);
        // Each further pass needs a strictly lower priority, so the loop ends. Options at 300 and
        // 0 give passes for 65535, 300 and 0.
        if (!next.IsLess(current))
            break;
        current.Assign(next);
    }
}

int TBscOptServer::Load(const char* file)
{
    // Only a regular file, opened without waiting: a FIFO answers as a file
    // that does not open.
    pl::InFile in;
    const bool opened = in.Open(file);
    // Kept aside because resetting the options may change errno before the caller sees it.
    const int error = errno;
    SetDefault();
    if (!opened) {
        errno = error;
        return 0;
    }
    try {
        Load(in);
    } catch (clExcptType<clXIO>&) {
        SetDefault();
        return 0;
    } catch (...) {
        // No half-loaded project is left behind.
        SetDefault();
        throw;
    }
    return 1;
}

void TBscOptServer::Load(std::istream& stream)
{
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    GetIdent().Read(stream);
    while (!stream.eof()) {
        const std::streamoff pos = stream.tellg();
        Progress(size > 0 && pos >= 0 ? static_cast<int>(pos * 100 / size) : 100, nullptr);
        unsigned char idBytes[2];
        stream.read(reinterpret_cast<char*>(idBytes), sizeof idBytes);
        // No whole id left: the file has ended.
        if (stream.gcount() != sizeof idBytes)
            return;
        // Read as raw bytes, since running short here is the normal end of the file and not an
        // error.
        const clID<clVXOptIDType> id(pl::GetLE(idBytes, sizeof idBytes));
        clOptSrvInterface* reader = nullptr;
        for (const auto& group : Children())
            if (group->IsOn() && group->IsIdExist(id)) {
                reader = group.get();
                break;
            }
        if (reader) {
            reader->ReadRecord(stream, id);
            continue;
        }
        clBinaryIO<std::uint32_t> sizeField;
        std::uint32_t skip = 0;
        clBinaryIO<std::uint32_t>::Read(stream, sizeField).Get(skip);
        // A record runs two bytes past what its size field counts. The sum is made in 64 bits, as
        // 0xFFFFFFFF + 2 would wrap to 1 in 32.
        SkipBytes(stream, std::uint64_t{skip} + 2);
    }
}
