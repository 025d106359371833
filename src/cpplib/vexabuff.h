#pragma once

// The device buffer of a memory space bound to the communication object:
// while that object is connected to the programmer (or to any protocol under
// the "DEMO" switch), every edit of a non-empty buffer is handed on to it with
// the command range narrowed to the edited span for the time of the call.

#include <istream>

#include "vxbufint.h"
#include "vxexport.h"

class clVXComm;

class VX_EXPORT clVXHugeBuffer : public clVXHugeBufIntr {
public:
    // comm may be null: the buffer then hands nothing on.
    clVXHugeBuffer(clVXComm* comm, const char* name);
    ~clVXHugeBuffer() override;

    void SetComm(clVXComm* comm) { Comm = comm; }

    void Modify(const clAdrs& address, const unsigned char& value) override;
    void Move(const clAdrs& first, const clAdrs& last, const clAdrs& destination) override;
    void SetCode(const clAdrs& first, const clAdrs& last, const unsigned char* data) override;
    void Fill(const clAdrs& first, const clAdrs& last, const unsigned char& value) override;
    // The buffer stream's read, then the whole buffer handed on. Memory that
    // cannot be had empties the buffer and raises clXAlloc.
    std::istream& Load(std::istream& stream) override;
    int LoadBin(const char* file, const clAdrs& first, const clAdrs& last) override;
    void SetCmdAddresses(const clAdrs& first, const clAdrs& last) override;

    // Stores bytes read from the programmer: nothing is handed back.
    void SetCodeFComm(const clAdrs& first, const clAdrs& last, const unsigned char* data);

private:
    bool IsHandOn() const;
    // Narrows the command range to first..last, hands the edit on (a fill
    // when fillValue is given) and puts the range back, also on failure.
    void HandOn(const clAdrs& first, const clAdrs& last, const unsigned char* fillValue = nullptr);

    clVXComm* Comm;  // borrowed, may be null
};
