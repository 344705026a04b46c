#pragma once

// Texture: a driver's handle of a picture in video memory. Drivers make them
// (createTextureFromImage, createRenderTarget), resources and materials hold
// them by reference count. The last three operations serve OpenGL render
// targets; other drivers keep the defaults.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/math/Size2d.h"
#include "engine/video/driver/VideoDriverTypes.h"
#include "engine/video/image/ColorFormat.h"

namespace qe {

class Image;

class Texture : public virtual ReferenceCounted
{
public:
    // The pixels of a software copy in getColorFormat, getPitch bytes per row
    // and getSize().height rows; null when no copy can be made. With
    // readOnly, unlock sends nothing back.
    virtual void* lock(bool readOnly = false) = 0;
    virtual void unlock() = 0;

    // Size of the picture the texture was made from.
    virtual const size2du& getImageSize() const = 0;
    // Size in video memory (padded to powers of two where the hardware needs it).
    virtual const size2du& getSize() const = 0;

    virtual DriverType getDriverType() const = 0;
    virtual ColorFormat getColorFormat() const = 0;
    // Row stride, in bytes, of the locked copy; zero until a lock has happened.
    virtual u32 getPitch() const = 0;

    virtual bool hasMipMaps() const = 0;
    virtual void rebuildMipMaps() = 0;
    virtual bool isRenderTarget() const = 0;

    // The picture the texture keeps (no reference added), or null when it
    // dropped it or never had one.
    virtual Image* getImage() const = 0;
    virtual void releaseImage() = 0;

    virtual bool isFrameBufferObject() const { return false; }
    virtual void bindRenderTarget() {}
    virtual void unbindRenderTarget() {}
};

} // namespace qe
