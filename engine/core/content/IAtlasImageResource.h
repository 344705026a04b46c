#pragma once

// An atlas image as a property value sees it: its name may carry a frame
// number before the extension, which frame animations count through.

#include "engine/core/base/Types.h"
#include "engine/core/content/IContentResource.h"
#include "engine/core/text/String.h"

namespace qe {

class IAtlasImageResource : public IContentResource
{
public:
    // "anim/walk_0012.png" splits into the base name "anim/walk_", the frame
    // number 12 and the extension ".png"; a name without digits before its
    // extension has the frame number -1.
    virtual const stringw& getBaseName() const = 0;
    virtual s32 getFrameNumber() const = 0;
    virtual const stringw& getExtension() const = 0;
};

} // namespace qe
