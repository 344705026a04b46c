#pragma once

// Something to read bytes from: a disk file, an archive entry or a block of
// memory. Positions and sizes are s32, so files stay below 2 GiB. Factories
// return files holding one reference.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IInputFile : public virtual ReferenceCounted
{
public:
    // Returns how many bytes were copied: 0 at the end, on failure, or when
    // count is not positive.
    virtual s32 read(void* buffer, s32 count) = 0;

    // Moves to position, or by position from the current one when relative.
    virtual bool seek(s32 position, bool relative = false) = 0;

    virtual s32 getSize() const = 0;
    virtual s32 getPosition() const = 0;
    virtual const stringw& getFileName() const = 0;
};

} // namespace qe
