#pragma once

// CD3D9Texture: a texture of the Direct3D 9 driver. Made from an image, it is
// a managed texture (which survives resets) filled from the image, with its
// mip-map levels built by our own box filter; made as a render target, it
// lives in the default pool and is made again after each reset of the device
// (its pixels are lost then). lock gives level 0; a render target is read
// back from the device on every lock. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/d3d/D3D9Headers.h"
#include "engine/d3d/D3D9TextureSource.h"
#include "engine/d3d/D3DDeviceResource.h"
#include "engine/video/driver/Texture.h"

namespace qe {

class CD3D9Driver;

class CD3D9Texture : public Texture, public D3D9TextureSource, public D3DDeviceResource
{
public:
    // A texture of image under the driver's texture-creation flags.
    CD3D9Texture(Image* image, CD3D9Driver* driver, u32 creationFlags);
    // A render target of size in format code (a ColorFormat value, a float
    // format code or the back buffer's).
    CD3D9Texture(CD3D9Driver* driver, const size2du& size, u32 formatCode);
    ~CD3D9Texture() override;
    CD3D9Texture(const CD3D9Texture&) = delete;
    CD3D9Texture& operator=(const CD3D9Texture&) = delete;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const size2du& getImageSize() const override { return m_imageSize; }
    const size2du& getSize() const override { return m_size; }
    DriverType getDriverType() const override { return DriverType::Direct3D9; }
    ColorFormat getColorFormat() const override { return m_colorFormat; }
    u32 getPitch() const override { return m_pitch; }
    bool hasMipMaps() const override { return m_hasMipMaps; }
    void rebuildMipMaps() override;
    bool isRenderTarget() const override { return m_isRenderTarget; }
    Image* getImage() const override { return m_image.get(); }
    void releaseImage() override { m_image = nullptr; }

    IDirect3DBaseTexture9* getBaseTexture() const override { return m_texture; }
    IDirect3DTexture9* getDeviceTexture() const { return m_texture; }
    // Level 0 of a render target (no reference added), else null.
    IDirect3DSurface9* getRenderTargetSurface() const;

    // Render targets only: the device's default pool does not outlive a reset.
    void releaseDeviceObjects() override;
    void recreateDeviceObjects() override;

private:
    bool createTexture(bool mipMaps);
    bool upload();
    bool buildMipMaps();
    bool createRenderTargetTexture();

    RefPtr<Image> m_image;
    RefPtr<CD3D9Driver> m_driver; // outlives its textures, which it tells of resets
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DSurface9* m_readBackSurface = nullptr; // render targets: what lock reads into
    size2du m_size{0, 0};
    size2du m_imageSize{0, 0};
    u32 m_pitch = 0;
    ColorFormat m_colorFormat = ColorFormat::A8R8G8B8;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    bool m_hasMipMaps = false;
    bool m_isRenderTarget = false;
};

} // namespace qe
