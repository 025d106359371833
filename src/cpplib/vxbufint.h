#pragma once

// The buffer that every device operation takes: the byte image of one memory
// space with the command range (first and last address, both included, of
// the next operation), the space number and the block alignment.

#include <cstdint>

#include "cladrs.h"
#include "clbuffer.h"
#include "vxexport.h"

class VX_EXPORT clVXHugeBufIntr : public clHugeBuffer<unsigned char> {
public:
    explicit clVXHugeBufIntr(const char* name);
    ~clVXHugeBufIntr() override;

    // Dimensions the image and sets the command range to the whole buffer
    // (first..first for size 0). When the image refuses the size or cannot
    // get the memory, the command range stays as it was.
    [[nodiscard]] int SetParams(std::uint32_t size, const clAdrs& first) override;

    // clXConstructor without memory, clXRange when first lies below the
    // buffer or last beyond it; the order of the two is not tested.
    virtual void SetCmdAddresses(const clAdrs& first, const clAdrs& last);
    virtual clAdrs GetCmdStartAdrs() const;
    virtual clAdrs GetCmdStopAdrs() const;
    virtual void SetSpaceId(std::uint32_t space);
    virtual std::uint32_t GetSpaceId() const;
    // 0 is taken as 1: transfers are split by the alignment.
    virtual void SetBlkAlignment(std::uint16_t alignment);
    virtual std::uint16_t GetBlkAlignment() const;

private:
    clAdrs CmdStart;
    clAdrs CmdStop;
    std::uint32_t SpaceId = 0;
    std::uint16_t BlkAlignment = 1;
};
