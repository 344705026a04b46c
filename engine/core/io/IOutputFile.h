#pragma once

// The write-file interface through which the engine writes: disk files and
// memory files. Positions and counts are signed 32-bit; a factory hands out a
// file holding one reference.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IOutputFile : public virtual ReferenceCounted
{
public:
    // Writes count bytes from buffer; the number written (0 for a count of 0
    // or less).
    virtual s32 write(const void* buffer, s32 count) = 0;

    // Moves to position, or by position from the current one when relative.
    virtual bool seek(s32 position, bool relative = false) = 0;

    virtual s32 getPosition() const = 0;
    virtual const stringw& getFileName() const = 0;
};

} // namespace qe
