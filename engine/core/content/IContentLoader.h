#pragma once

// How code below the content manager asks it for objects: property values
// load resources from scene-file text, and nodes load the scene files they
// include. The content manager implements it.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IContentLoader
{
public:
    // The object of contentType stored at path, resolved against the current
    // directory first when relative is true. The caller owns one reference to
    // the result. An empty path, a missing file or a failed load give null.
    virtual ReferenceCounted* load(u32 contentType, const stringw& path, bool relative) = 0;

    // path resolved against (made relative to) the current directory: the
    // folder of the file being loaded.
    virtual stringw resolvePath(const stringw& path) const = 0;
    virtual stringw makeRelativePath(const stringw& path) const = 0;

protected:
    // Loaders are owned through their own counting, never through this interface.
    virtual ~IContentLoader() = default;
};

} // namespace qe
