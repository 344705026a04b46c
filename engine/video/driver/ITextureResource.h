#pragma once

// What a material layer points at: a resource that holds the driver texture
// made from one picture (ImageTexture of the content layer). The texture may
// change when the video driver is replaced, so renderers ask for it on every
// use instead of keeping it.

#include "engine/core/base/ReferenceCounted.h"

namespace qe {

class Texture;

class ITextureResource : public virtual ReferenceCounted
{
public:
    // The current driver texture, or null while none exists.
    virtual Texture* getTexture() const = 0;
};

} // namespace qe
