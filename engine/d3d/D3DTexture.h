#pragma once

// D3DTexture: a texture of a Direct3D driver. Made from an image, it is a
// managed texture (which survives resets) filled from the image, with its
// mip-map levels built by our own box filter; made as a render target, it
// lives in the default pool and is made again after each reset of the device
// (its pixels are lost then). lock gives level 0; a render target is read
// back from the device on every lock. Api is the interface's description
// (D3D9Api, D3D8Api). Main thread only.
//
// Included after the Direct3D header of one interface, never both.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/d3d/D3DDeviceResource.h"
#include "engine/video/driver/Texture.h"

namespace qe {

template <class Api>
class D3DTexture : public Texture, public Api::TextureSource, public D3DDeviceResource
{
public:
    using Driver = typename Api::Driver;
    using DeviceTexture = typename Api::DeviceTexture;
    using Surface = typename Api::Surface;

    // A texture of image under the driver's texture-creation flags.
    D3DTexture(Image* image, Driver* driver, u32 creationFlags);
    // A render target of size in format code (a ColorFormat value, a float
    // format code or the back buffer's), as far as the interface heeds it.
    D3DTexture(Driver* driver, const size2du& size, u32 formatCode);
    ~D3DTexture() override;
    D3DTexture(const D3DTexture&) = delete;
    D3DTexture& operator=(const D3DTexture&) = delete;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const size2du& getImageSize() const override { return m_imageSize; }
    const size2du& getSize() const override { return m_size; }
    DriverType getDriverType() const override { return Api::kDriverType; }
    ColorFormat getColorFormat() const override { return m_colorFormat; }
    u32 getPitch() const override { return m_pitch; }
    bool hasMipMaps() const override { return m_hasMipMaps; }
    void rebuildMipMaps() override;
    bool isRenderTarget() const override { return m_isRenderTarget; }
    Image* getImage() const override { return m_image.get(); }
    void releaseImage() override { m_image = nullptr; }

    typename Api::BaseTexture* getBaseTexture() const override { return m_texture; }
    DeviceTexture* getDeviceTexture() const { return m_texture; }
    // Level 0 of a render target (no reference added), else null.
    Surface* getRenderTargetSurface() const;

    // Render targets only: the device's default pool does not outlive a reset.
    void releaseDeviceObjects() override;
    void recreateDeviceObjects() override;

private:
    bool createTexture(bool mipMaps);
    bool upload();
    bool buildMipMaps();
    bool createRenderTargetTexture();

    RefPtr<Image> m_image;
    RefPtr<Driver> m_driver; // outlives its textures, which it tells of resets
    typename Api::Device* m_device = nullptr;
    DeviceTexture* m_texture = nullptr;
    Surface* m_readBackSurface = nullptr; // render targets: what lock reads into
    size2du m_size{0, 0};
    size2du m_imageSize{0, 0};
    u32 m_pitch = 0;
    ColorFormat m_colorFormat = ColorFormat::A8R8G8B8;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    bool m_hasMipMaps = false;
    bool m_isRenderTarget = false;
};

} // namespace qe
