#pragma once

// An encoder of one image file format, held by the ImageLoaderRegistry.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/IOutputFile.h"

namespace qe {

class Image;

class ImageWriter : public virtual ReferenceCounted
{
public:
    // fileName: the output file's whole name.
    virtual bool supportsExtension(const stringw& fileName) const = 0;

    // Encodes image into file; quality matters to lossy formats only.
    virtual bool write(IOutputFile* file, const Image* image, s32 quality) const = 0;
};

} // namespace qe
