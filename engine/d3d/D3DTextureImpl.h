/*
 * An image texture is made in the managed pool at a size chosen from the driver's caps, in the
 * first format that ManagedTextureMaker can create through makeTextureWithFallback. Level 0 is
 * then filled from the image, and the smaller levels are built by buildMipLevels, which reaches
 * the texture's surfaces through DeviceMipLevels. A render target is made with one level in the
 * default pool and registered with the driver, which calls releaseDeviceObjects and
 * recreateDeviceObjects around each reset. Locking a render target copies level 0 into a read-back
 * surface that is made on first use. Both constructors add a reference to the device, and the
 * destructor releases it along with the texture.
 */
#pragma once

// The definitions of D3DTexture, included by the one source file of each
// driver's textures after its Direct3D header.

#include "engine/core/system/Logger.h"
#include "engine/d3d/common/D3D9StartupChoices.h"
#include "engine/d3d/common/D3D9TextureRules.h"
#include "engine/d3d/D3DTexture.h"
#include "engine/video/image/Image.h"

#include <vector>

namespace qe {

namespace d3dimpl {

// The levels of a device texture as the mip-map builder reaches them.
template <class Api>
class DeviceMipLevels final : public d3d9::MipLevels
{
public:
    // The vector has one slot per level of the texture, and each slot stays null until getLevel
    // fetches that level's surface.
    explicit DeviceMipLevels(typename Api::DeviceTexture* texture)
        : m_texture(texture), m_surfaces(texture->GetLevelCount())
    {
    }
    // Releases every surface still held, so levels that were fetched but never handed to
    // releaseLevel are not kept alive after the build.
    ~DeviceMipLevels() override
    {
        for (typename Api::Surface* surface : m_surfaces)
            if (surface)
                surface->Release();
    }

    bool getLevel(u32 level) override
    {
        if (level >= m_surfaces.size())
            return false;
        // Surfaces are fetched lazily and cached. A failed fetch leaves the slot null, so a later
        // call for the same level tries again.
        if (!m_surfaces[level] && FAILED(m_texture->GetSurfaceLevel(level, &m_surfaces[level])))
            m_surfaces[level] = nullptr;
        return m_surfaces[level] != nullptr;
    }

    // This indexes m_surfaces without a bounds check, so it expects getLevel to have returned true
    // for this level first. unlockLevel has the same requirement.
    bool lockLevel(u32 level, d3d9::MipSurface& surface) override
    {
        D3DSURFACE_DESC description;
        D3DLOCKED_RECT locked;
        if (FAILED(m_surfaces[level]->GetDesc(&description)) ||
            FAILED(m_surfaces[level]->LockRect(&locked, nullptr, 0)))
            return false;
        surface.pixels = static_cast<u8*>(locked.pBits);
        surface.width = description.Width;
        surface.height = description.Height;
        surface.pitch = static_cast<u32>(locked.Pitch);
        surface.format = static_cast<d3d9::Format>(description.Format);
        return true;
    }

    bool unlockLevel(u32 level) override { return SUCCEEDED(m_surfaces[level]->UnlockRect()); }

    // Releasing a level that was never fetched, or releasing it twice, does nothing, because the
    // slot is checked and cleared.
    void releaseLevel(u32 level) override
    {
        if (level < m_surfaces.size() && m_surfaces[level]) {
            m_surfaces[level]->Release();
            m_surfaces[level] = nullptr;
        }
    }

private:
    typename Api::DeviceTexture* m_texture;
    std::vector<typename Api::Surface*> m_surfaces;
};

// Makes a managed texture of a given size and level count in a format.
template <class Api>
class ManagedTextureMaker final : public d3d9::TextureMaker
{
public:
    ManagedTextureMaker(typename Api::Device* device, const size2du& size, bool mipMaps,
                        typename Api::DeviceTexture*& texture)
        : m_device(device), m_size(size), m_mipMaps(mipMaps), m_texture(texture)
    {
    }

    // A level count of 0 asks for a full mip chain and 1 asks for level 0 only. The result is
    // written through the referenced pointer, so D3DTexture::m_texture receives whichever attempt
    // succeeds.
    bool makeTexture(d3d9::Format format) override
    {
        return SUCCEEDED(Api::createTexture(m_device, m_size, m_mipMaps ? 0 : 1, 0, static_cast<D3DFORMAT>(format),
                                            D3DPOOL_MANAGED, &m_texture));
    }

private:
    typename Api::Device* m_device;
    size2du m_size;
    bool m_mipMaps;
    typename Api::DeviceTexture*& m_texture;
};

// The maximum side comes from MaxTextureWidth alone; no height limit is consulted here.
template <class Driver>
d3d9::TextureSizeCaps sizeCapsOf(const Driver& driver)
{
    d3d9::TextureSizeCaps caps;
    caps.nonPowerOfTwo = driver.hasFeature(VideoFeature::NonPowerOfTwoTexture);
    caps.nonSquare = driver.hasFeature(VideoFeature::NonSquareTexture);
    caps.maxSide = driver.getCaps().MaxTextureWidth;
    return caps;
}

} // namespace d3dimpl

// The device reference is taken before any early return, so the destructor's Release always
// balances it. With a null image or device, m_texture stays null, and lock, unlock and
// buildMipMaps then do nothing.
template <class Api>
D3DTexture<Api>::D3DTexture(Image* image, Driver* driver, u32 creationFlags)
    : m_image(image), m_driver(driver), m_device(driver->getDevice())
{
    if (m_device)
        m_device->AddRef();
    if (!image || !m_device)
        return;
    m_imageSize = image->getSize();
    const bool mipMaps = (creationFlags & TextureCreationFlag::CreateMipMaps) != 0;
    if (!createTexture(mipMaps)) {
        getLogger()->log(Api::kTextureFailedText, LogLevel::WRN);
        return;
    }
    // Mip levels are built only after a successful upload. m_hasMipMaps follows the request
    // whatever buildMipMaps answers, so rebuildMipMaps will try the build again.
    if (upload() && mipMaps) {
        buildMipMaps();
        m_hasMipMaps = true;
    }
    // Only this texture's reference is dropped; getImage answers null afterwards.
    if ((creationFlags & TextureCreationFlag::DiscardImage) != 0)
        m_image = nullptr;
}

// m_imageSize keeps the requested size, while m_size is what chooseTextureSize allows. Only a
// texture that was actually created is registered with the driver.
template <class Api>
D3DTexture<Api>::D3DTexture(Driver* driver, const size2du& size, u32 formatCode)
    : m_driver(driver), m_device(driver->getDevice()), m_imageSize(size), m_isRenderTarget(true)
{
    if (m_device)
        m_device->AddRef();
    m_size = d3d9::chooseTextureSize(size, d3dimpl::sizeCapsOf(*driver));
    if (!m_device || !Api::chooseRenderTargetFormat(*driver, formatCode, m_format, m_colorFormat))
        return;
    // This pitch is an estimate of width times bytes per pixel; each lock replaces it with the
    // pitch the device reports.
    m_pitch = m_size.width * d3d9::bytesPerPixelOf(static_cast<d3d9::Format>(m_format));
    if (createRenderTargetTexture())
        driver->addDeviceResource(this);
}

template <class Api>
D3DTexture<Api>::~D3DTexture()
{
    m_driver.get()->forgetTexture(this);
    if (m_isRenderTarget)
        m_driver.get()->removeDeviceResource(this);
    // releaseDeviceObjects frees the read-back surface and a render target's texture. A managed
    // texture survives that call and is released by the check that follows.
    releaseDeviceObjects();
    if (m_texture)
        m_texture->Release();
    if (m_device)
        m_device->Release();
}

template <class Api>
bool D3DTexture<Api>::createTexture(bool mipMaps)
{
    m_size = d3d9::chooseTextureSize(m_imageSize, d3dimpl::sizeCapsOf(*m_driver.get()));
    // The driver maps the image's format to a wanted texture format, and the fallback may settle
    // on another one. The format actually made sets m_format and m_colorFormat, which upload
    // passes on to copyTo.
    const ColorFormat wanted = m_driver.get()->getTextureFormatForImage(m_image->getColorFormat());
    d3dimpl::ManagedTextureMaker<Api> maker(m_device, m_size, mipMaps, m_texture);
    const d3d9::Format made = d3d9::makeTextureWithFallback(maker, d3d9::textureFormatOf(wanted));
    if (made == d3d9::Format::Unknown) {
        // Cleared so that no pointer from a failed attempt is left behind.
        m_texture = nullptr;
        return false;
    }
    m_format = static_cast<D3DFORMAT>(made);
    m_colorFormat = d3d9::colorFormatOf(made);
    return true;
}

template <class Api>
bool D3DTexture<Api>::upload()
{
    D3DSURFACE_DESC description;
    // The device may give level 0 a size other than the one asked for. Reading the surface's own
    // size keeps copyTo within it.
    if (SUCCEEDED(m_texture->GetLevelDesc(0, &description)))
        m_size = size2du(description.Width, description.Height);
    D3DLOCKED_RECT locked;
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0))) {
        getLogger()->log(Api::kTextureLockFailedText, LogLevel::ERR);
        return false;
    }
    m_pitch = static_cast<u32>(locked.Pitch);
    // The image is written at the texture's size and format using the locked row pitch, which can
    // be larger than width times bytes per pixel.
    m_image->copyTo(locked.pBits, m_size.width, m_size.height, m_colorFormat, m_pitch);
    if (FAILED(m_texture->UnlockRect(0))) {
        getLogger()->log(Api::kTextureUnlockFailedText, LogLevel::ERR);
        return false;
    }
    return true;
}

template <class Api>
bool D3DTexture<Api>::buildMipMaps()
{
    if (!m_texture)
        return false;
    // levels holds its surfaces only for this build; its destructor releases them whatever
    // buildMipLevels answers.
    d3dimpl::DeviceMipLevels<Api> levels(m_texture);
    return d3d9::buildMipLevels(levels, m_colorFormat, Api::kMipRules);
}

template <class Api>
void D3DTexture<Api>::rebuildMipMaps()
{
    if (m_hasMipMaps)
        buildMipMaps();
}

template <class Api>
bool D3DTexture<Api>::createRenderTargetTexture()
{
    // A default-pool render target is lost on a device reset, which is why releaseDeviceObjects
    // and recreateDeviceObjects handle it.
    const HRESULT result =
        Api::createTexture(m_device, m_size, 1, D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &m_texture);
    if (SUCCEEDED(result))
        return true;
    m_texture = nullptr;
    getLogger()->log(Api::renderTargetFailureText(result), LogLevel::INF);
    return false;
}

template <class Api>
typename Api::Surface* D3DTexture<Api>::getRenderTargetSurface() const
{
    if (!m_isRenderTarget || !m_texture)
        return nullptr;
    Surface* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(0, &surface)))
        return nullptr;
    // The texture keeps the surface alive; the caller gets no reference.
    surface->Release();
    return surface;
}

template <class Api>
void* D3DTexture<Api>::lock(bool readOnly)
{
    if (!m_texture)
        return nullptr;
    const DWORD flags = readOnly ? D3DLOCK_READONLY : 0;
    D3DLOCKED_RECT locked;
    bool ok = false;
    // A render target's pixels live on the device. Each lock makes the read-back surface from
    // level 0's description if there is none yet, copies level 0 into it through Api::readBack,
    // and locks that copy. unlock copies nothing back to the target.
    if (m_isRenderTarget) {
        D3DSURFACE_DESC description;
        ok = SUCCEEDED(m_texture->GetLevelDesc(0, &description));
        if (ok && !m_readBackSurface)
            ok = SUCCEEDED(Api::createReadBackSurface(m_device, description, &m_readBackSurface));
        Surface* surface = nullptr;
        ok = ok && SUCCEEDED(m_texture->GetSurfaceLevel(0, &surface));
        ok = ok && SUCCEEDED(Api::readBack(m_device, surface, m_readBackSurface));
        // The reference from GetSurfaceLevel is dropped whether or not the read-back succeeded.
        if (surface)
            surface->Release();
        ok = ok && SUCCEEDED(m_readBackSurface->LockRect(&locked, nullptr, flags));
    } else {
        ok = SUCCEEDED(m_texture->LockRect(0, &locked, nullptr, flags));
    }
    if (!ok) {
        getLogger()->log(Api::kLockFailedText, LogLevel::ERR);
        return nullptr;
    }
    // getPitch after a lock matches the rows of the returned pointer.
    m_pitch = static_cast<u32>(locked.Pitch);
    return locked.pBits;
}

template <class Api>
void D3DTexture<Api>::unlock()
{
    if (!m_texture)
        return;
    if (m_isRenderTarget) {
        if (m_readBackSurface)
            m_readBackSurface->UnlockRect();
    } else {
        m_texture->UnlockRect(0);
    }
}

template <class Api>
void D3DTexture<Api>::releaseDeviceObjects()
{
    // The read-back surface is freed for either kind of texture; the next lock of a render target
    // makes it again.
    if (m_readBackSurface) {
        m_readBackSurface->Release();
        m_readBackSurface = nullptr;
    }
    if (m_isRenderTarget && m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
}

template <class Api>
void D3DTexture<Api>::recreateDeviceObjects()
{
    // This remakes only a render target whose texture was released. Its previous pixels are not
    // restored.
    if (m_isRenderTarget && !m_texture && m_device)
        createRenderTargetTexture();
}

} // namespace qe
