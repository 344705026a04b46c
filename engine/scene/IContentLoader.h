#pragma once

// What property values need of the content manager and of the resources it
// hands out. The content manager implements IContentLoader; atlas images,
// fonts and sounds implement IContentResource (atlas images through
// IAtlasImageResource), so that property values can load them from the text
// of a scene file and turn them back into that text.

#include "engine/core/ReferenceCounted.h"
#include "engine/core/String.h"
#include "engine/core/Types.h"

namespace qe {

class IContentLoader;

// A loaded resource as a property value sees it: counted, named by the path it
// was loaded under, and tied to the loader that made it.
class IContentResource : public virtual ReferenceCounted
{
public:
    // The name part of the resource's content key: the resolved path it was
    // loaded under.
    virtual const stringw& getResourceName() const = 0;

    // The loader of the resource's content key; may be null.
    virtual IContentLoader* getResourceLoader() const = 0;
};

// An atlas image, whose name may carry a frame number before its extension.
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
