#pragma once

// The read-file interface through which the engine reads every byte: disk
// files, archive entries and memory blocks alike. Positions, sizes and counts
// are signed 32-bit; a factory hands out a file holding one reference.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IInputFile : public virtual ReferenceCounted
{
public:
    // Copies up to count bytes into buffer; the number copied (0 at the end,
    // on failure or for a count of 0 or less).
    virtual s32 read(void* buffer, s32 count) = 0;

    // Moves to position, or by position from the current one when relative.
    virtual bool seek(s32 position, bool relative = false) = 0;

    virtual s32 getSize() const = 0;
    virtual s32 getPosition() const = 0;
    virtual const stringw& getFileName() const = 0;
};

} // namespace qe
