#include "engine/d3d/CD3D9Texture.h"

#include "engine/core/system/Logger.h"
#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/common/D3D9StartupChoices.h"
#include "engine/d3d/common/D3D9TextureRules.h"
#include "engine/video/image/Image.h"

#include <vector>

namespace qe {

static_assert(static_cast<u32>(d3d9::Format::R8G8B8) == D3DFMT_R8G8B8);
static_assert(static_cast<u32>(d3d9::Format::X1R5G5B5) == D3DFMT_X1R5G5B5);
static_assert(static_cast<u32>(d3d9::Format::A1R5G5B5) == D3DFMT_A1R5G5B5);
static_assert(static_cast<u32>(d3d9::Format::A4R4G4B4) == D3DFMT_A4R4G4B4);
static_assert(static_cast<u32>(d3d9::Format::R16F) == D3DFMT_R16F);
static_assert(static_cast<u32>(d3d9::Format::G16R16F) == D3DFMT_G16R16F);
static_assert(static_cast<u32>(d3d9::Format::A16B16G16R16F) == D3DFMT_A16B16G16R16F);
static_assert(static_cast<u32>(d3d9::Format::R32F) == D3DFMT_R32F);
static_assert(static_cast<u32>(d3d9::Format::G32R32F) == D3DFMT_G32R32F);
static_assert(static_cast<u32>(d3d9::Format::A32B32G32R32F) == D3DFMT_A32B32G32R32F);

namespace {

// The levels of a device texture as the mip-map builder reaches them.
class DeviceMipLevels final : public d3d9::MipLevels
{
public:
    explicit DeviceMipLevels(IDirect3DTexture9* texture) : m_texture(texture), m_surfaces(texture->GetLevelCount()) {}
    ~DeviceMipLevels() override
    {
        for (IDirect3DSurface9* surface : m_surfaces)
            if (surface)
                surface->Release();
    }

    bool getLevel(u32 level) override
    {
        if (level >= m_surfaces.size())
            return false;
        if (!m_surfaces[level] && FAILED(m_texture->GetSurfaceLevel(level, &m_surfaces[level])))
            m_surfaces[level] = nullptr;
        return m_surfaces[level] != nullptr;
    }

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

    void releaseLevel(u32 level) override
    {
        if (level < m_surfaces.size() && m_surfaces[level]) {
            m_surfaces[level]->Release();
            m_surfaces[level] = nullptr;
        }
    }

private:
    IDirect3DTexture9* m_texture;
    std::vector<IDirect3DSurface9*> m_surfaces;
};

// Makes a managed texture of a given size and level count in a format.
class ManagedTextureMaker final : public d3d9::TextureMaker
{
public:
    ManagedTextureMaker(IDirect3DDevice9* device, const size2du& size, bool mipMaps, IDirect3DTexture9*& texture)
        : m_device(device), m_size(size), m_mipMaps(mipMaps), m_texture(texture)
    {
    }

    bool makeTexture(d3d9::Format format) override
    {
        return SUCCEEDED(m_device->CreateTexture(m_size.width, m_size.height, m_mipMaps ? 0 : 1, 0,
                                                 static_cast<D3DFORMAT>(format), D3DPOOL_MANAGED, &m_texture, nullptr));
    }

private:
    IDirect3DDevice9* m_device;
    size2du m_size;
    bool m_mipMaps;
    IDirect3DTexture9*& m_texture;
};

d3d9::TextureSizeCaps sizeCapsOf(const CD3D9Driver& driver)
{
    d3d9::TextureSizeCaps caps;
    caps.nonPowerOfTwo = driver.hasFeature(VideoFeature::NonPowerOfTwoTexture);
    caps.nonSquare = driver.hasFeature(VideoFeature::NonSquareTexture);
    caps.maxSide = driver.getCaps().MaxTextureWidth;
    return caps;
}

} // namespace

CD3D9Texture::CD3D9Texture(Image* image, CD3D9Driver* driver, u32 creationFlags)
    : m_image(image), m_driver(driver), m_device(driver->getDevice())
{
    if (m_device)
        m_device->AddRef();
    if (!image || !m_device)
        return;
    m_imageSize = image->getSize();
    const bool mipMaps = (creationFlags & TextureCreationFlag::CreateMipMaps) != 0;
    if (!createTexture(mipMaps)) {
        getLogger()->log("Could not create DIRECT3D9 Texture.", LogLevel::WRN);
        return;
    }
    if (upload() && mipMaps) {
        buildMipMaps();
        m_hasMipMaps = true;
    }
    if ((creationFlags & TextureCreationFlag::DiscardImage) != 0)
        m_image = nullptr;
}

CD3D9Texture::CD3D9Texture(CD3D9Driver* driver, const size2du& size, u32 formatCode)
    : m_driver(driver), m_device(driver->getDevice()), m_imageSize(size), m_isRenderTarget(true)
{
    if (m_device)
        m_device->AddRef();
    m_size = d3d9::chooseTextureSize(size, sizeCapsOf(*driver));
    const d3d9::Format backBuffer = static_cast<d3d9::Format>(driver->getBackBufferFormat());
    m_format = static_cast<D3DFORMAT>(d3d9::renderTargetFormatOf(formatCode, backBuffer));
    m_colorFormat = formatCode == d3d9::RenderTargetCode::BackBuffer
                        ? driver->getColorFormat()
                        : d3d9::colorFormatOf(static_cast<d3d9::Format>(m_format));
    m_pitch = m_size.width * d3d9::bytesPerPixelOf(static_cast<d3d9::Format>(m_format));
    if (m_device && createRenderTargetTexture())
        driver->addDeviceResource(this);
}

CD3D9Texture::~CD3D9Texture()
{
    m_driver.get()->forgetTexture(this);
    if (m_isRenderTarget)
        m_driver.get()->removeDeviceResource(this);
    releaseDeviceObjects();
    if (m_texture)
        m_texture->Release();
    if (m_device)
        m_device->Release();
}

bool CD3D9Texture::createTexture(bool mipMaps)
{
    m_size = d3d9::chooseTextureSize(m_imageSize, sizeCapsOf(*m_driver.get()));
    const ColorFormat wanted = m_driver.get()->getTextureFormatForImage(m_image->getColorFormat());
    ManagedTextureMaker maker(m_device, m_size, mipMaps, m_texture);
    const d3d9::Format made = d3d9::makeTextureWithFallback(maker, d3d9::textureFormatOf(wanted));
    if (made == d3d9::Format::Unknown) {
        m_texture = nullptr;
        return false;
    }
    m_format = static_cast<D3DFORMAT>(made);
    m_colorFormat = d3d9::colorFormatOf(made);
    return true;
}

bool CD3D9Texture::upload()
{
    D3DSURFACE_DESC description;
    if (SUCCEEDED(m_texture->GetLevelDesc(0, &description)))
        m_size = size2du(description.Width, description.Height);
    D3DLOCKED_RECT locked;
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0))) {
        getLogger()->log("Could not lock D3D9 Texture.", LogLevel::ERR);
        return false;
    }
    m_pitch = static_cast<u32>(locked.Pitch);
    m_image->copyTo(locked.pBits, m_size.width, m_size.height, m_colorFormat, m_pitch);
    if (FAILED(m_texture->UnlockRect(0))) {
        getLogger()->log("Could not unlock D3D9 Texture.", LogLevel::ERR);
        return false;
    }
    return true;
}

bool CD3D9Texture::buildMipMaps()
{
    if (!m_texture)
        return false;
    DeviceMipLevels levels(m_texture);
    return d3d9::buildMipLevels(levels, m_colorFormat);
}

void CD3D9Texture::rebuildMipMaps()
{
    if (m_hasMipMaps)
        buildMipMaps();
}

bool CD3D9Texture::createRenderTargetTexture()
{
    const HRESULT result = m_device->CreateTexture(m_size.width, m_size.height, 1, D3DUSAGE_RENDERTARGET, m_format,
                                                   D3DPOOL_DEFAULT, &m_texture, nullptr);
    if (SUCCEEDED(result))
        return true;
    m_texture = nullptr;
    const char* text = "Could not create render target texture";
    if (result == D3DERR_INVALIDCALL)
        text = "Could not create render target texture: Invalid Call";
    else if (result == D3DERR_OUTOFVIDEOMEMORY)
        text = "Could not create render target texture: Out of Video Memory";
    else if (result == E_OUTOFMEMORY)
        text = "Could not create render target texture: Out of Memory";
    getLogger()->log(text, LogLevel::INF);
    return false;
}

IDirect3DSurface9* CD3D9Texture::getRenderTargetSurface() const
{
    if (!m_isRenderTarget || !m_texture)
        return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(0, &surface)))
        return nullptr;
    // The texture keeps the surface alive; the caller gets no reference.
    surface->Release();
    return surface;
}

void* CD3D9Texture::lock(bool readOnly)
{
    if (!m_texture)
        return nullptr;
    const DWORD flags = readOnly ? D3DLOCK_READONLY : 0;
    D3DLOCKED_RECT locked;
    bool ok = false;
    if (m_isRenderTarget) {
        D3DSURFACE_DESC description;
        ok = SUCCEEDED(m_texture->GetLevelDesc(0, &description));
        if (ok && !m_readBackSurface)
            ok = SUCCEEDED(m_device->CreateOffscreenPlainSurface(description.Width, description.Height,
                                                                 description.Format, D3DPOOL_SYSTEMMEM,
                                                                 &m_readBackSurface, nullptr));
        IDirect3DSurface9* surface = nullptr;
        ok = ok && SUCCEEDED(m_texture->GetSurfaceLevel(0, &surface));
        ok = ok && SUCCEEDED(m_device->GetRenderTargetData(surface, m_readBackSurface));
        if (surface)
            surface->Release();
        ok = ok && SUCCEEDED(m_readBackSurface->LockRect(&locked, nullptr, flags));
    } else {
        ok = SUCCEEDED(m_texture->LockRect(0, &locked, nullptr, flags));
    }
    if (!ok) {
        getLogger()->log("Could not lock DIRECT3D9 Texture.", LogLevel::ERR);
        return nullptr;
    }
    m_pitch = static_cast<u32>(locked.Pitch);
    return locked.pBits;
}

void CD3D9Texture::unlock()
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

void CD3D9Texture::releaseDeviceObjects()
{
    if (m_readBackSurface) {
        m_readBackSurface->Release();
        m_readBackSurface = nullptr;
    }
    if (m_isRenderTarget && m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
}

void CD3D9Texture::recreateDeviceObjects()
{
    if (m_isRenderTarget && !m_texture && m_device)
        createRenderTargetTexture();
}

} // namespace qe
