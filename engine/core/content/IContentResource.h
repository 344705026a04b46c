#pragma once

// A loaded resource as a property value sees it: counted, named by the path it
// was loaded under, and tied to the loader that made it. Atlas images, fonts
// and sounds implement it so a property can write them back as their path.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/text/String.h"

namespace qe {

class IContentLoader;

class IContentResource : public virtual ReferenceCounted
{
public:
    // The name part of the resource's content key: the resolved path it was
    // loaded under.
    virtual const stringw& getResourceName() const = 0;

    // The loader of the resource's content key; may be null.
    virtual IContentLoader* getResourceLoader() const = 0;
};

} // namespace qe
