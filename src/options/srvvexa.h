#pragma once

// The option server: the root of the option tree. It owns the groups and
// reads and writes the whole tree as one project file:
//     u8 n | n bytes "KTR-" + server name (no terminator) | record*
// with the records of the leaves (bscopt.h) up to the end of the file, in
// falling order of priority and, within one priority, in the order the
// options were added. There is no record count and no checksum; a reader
// skips records of ids it does not hold by their size field.

#include <istream>
#include <memory>
#include <ostream>
#include <utility>

#include "grpvexa.h"
#include "srvutil.h"

class TBscOptServer : public clOptSrv<clVXSrvIDType> {
public:
    // std::length_error for a name longer than clID<clVXSrvIDType>::maxName.
    explicit TBscOptServer(const char* name);

    // Takes the group and answers it; a switched-off server adds nothing:
    // the group is dropped and null answered.
    TBscOptGrp* Add(std::unique_ptr<TBscOptGrp> group)
    {
        TBscOptGrp* added = group.get();
        return AddChild(std::move(group)) ? added : nullptr;
    }

    // Writes every switched-on option into the file. The file is replaced
    // only once every byte is on disk: 1, or 0 with errno set when it could
    // not be created or a write failed (the old file is then as it was).
    [[nodiscard]] int Save(const char* file);
    // Sets every option to its default, then reads the file's records into
    // the options with matching ids: 1, or 0 (every option at its default)
    // when the file cannot be opened (errno set; only a regular file opens,
    // without waiting) or ends inside its header or a record.
    // clXDataFormat when the header does not begin with "KTR-",
    // clXUnSuppFormat when it names another server; these and any other
    // failure (clXAlloc when a buffer cannot get its memory) pass on with
    // every option at its default again.
    [[nodiscard]] int Load(const char* file);

    // The records alone, in passes by falling priority from 65535.
    void Save(std::ostream& stream) override;
    // Header and records up to the end of the stream; raises what Load(file)
    // turns into its answers. Calls Progress before each record and once more
    // at the end, with the percentage of the stream read.
    void Load(std::istream& stream) override;

    // The load's progress; nothing here.
    virtual void Progress(int percent, const char* text);
};
