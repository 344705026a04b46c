/*
 * Instantiates the shared texture on Direct3D 9 and supplies two hooks that the shared code calls:
 * the choice of a render target's format and the text for a failed creation. The static asserts
 * tie the engine's own format values to the Direct3D ones, so casts between them carry the value
 * through unchanged.
 */
#include "engine/d3d/CD3D9Texture.h"

#include "engine/d3d/D3DTextureImpl.h"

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

template class D3DTexture<D3D9Api>;

bool D3D9Api::chooseRenderTargetFormat(const CD3D9Driver& driver, u32 code, D3DFORMAT& format, ColorFormat& colorFormat)
{
    // The back buffer's format goes to renderTargetFormatOf, which derives the target's format
    // from the requested code.
    const d3d9::Format backBuffer = static_cast<d3d9::Format>(driver.getBackBufferFormat());
    format = static_cast<D3DFORMAT>(d3d9::renderTargetFormatOf(code, backBuffer));
    // A back-buffer code reports the driver's own colour format; every other code converts the
    // chosen Direct3D format.
    colorFormat = code == d3d9::RenderTargetCode::BackBuffer ? driver.getColorFormat()
                                                             : d3d9::colorFormatOf(static_cast<d3d9::Format>(format));
    // On Direct3D 9 the choice never fails.
    return true;
}

const char* D3D9Api::renderTargetFailureText(HRESULT result)
{
    // Three results get their own text; every other failure gets the general text.
    switch (result) {
    case D3DERR_INVALIDCALL:
        return "Could not create render target texture: Invalid Call";
    case D3DERR_OUTOFVIDEOMEMORY:
        return "Could not create render target texture: Out of Video Memory";
    case E_OUTOFMEMORY:
        return "Could not create render target texture: Out of Memory";
    default:
        return "Could not create render target texture";
    }
}

} // namespace qe
