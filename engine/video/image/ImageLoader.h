#pragma once

// A decoder of one image file format, held by the ImageLoaderRegistry.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/io/IInputFile.h"

namespace qe {

class Image;

class ImageLoader : public virtual ReferenceCounted
{
public:
    // extension: lower case, without the dot.
    virtual bool supportsExtension(const stringw& extension) const = 0;

    // Whether the file's bytes look like this format. May read from the file
    // and leave its position anywhere.
    virtual bool probe(IInputFile* file) const = 0;

    // Decodes the file from its position: a new image (one reference) or null.
    virtual Image* load(IInputFile* file, const ContentKey& key) const = 0;
};

} // namespace qe
