#pragma once

// Something to write bytes to: a disk file or memory. Positions and counts are
// s32. Factories return files holding one reference.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IOutputFile : public virtual ReferenceCounted
{
public:
    // Returns how many bytes were written; 0 when count is not positive.
    virtual s32 write(const void* buffer, s32 count) = 0;

    // Moves to position, or by position from the current one when relative.
    virtual bool seek(s32 position, bool relative = false) = 0;

    virtual s32 getPosition() const = 0;
    virtual const stringw& getFileName() const = 0;
};

} // namespace qe
