/*
 * Sets up Direct3D 8 textures and picks render-target formats, which always follow the back
 * buffer.
 */
#include "engine/d3d/d3d8/CD3D8Texture.h"

#include "engine/d3d/D3DTextureImpl.h"

namespace qe {

// These checks ensure that the shared format values equal the Direct3D 8 ones, so the casts
// between them are exact.
static_assert(static_cast<u32>(d3d9::Format::R8G8B8) == D3DFMT_R8G8B8);
static_assert(static_cast<u32>(d3d9::Format::X1R5G5B5) == D3DFMT_X1R5G5B5);
static_assert(static_cast<u32>(d3d9::Format::A4R4G4B4) == D3DFMT_A4R4G4B4);

template class D3DTexture<D3D8Api>;

bool D3D8Api::chooseRenderTargetFormat(const CD3D8Driver& driver, u32, D3DFORMAT& format, ColorFormat& colorFormat)
{
    // The requested code is ignored. Without a back buffer no render target can be made.
    if (!driver.getBackBufferFormat(format)) {
        getLogger()->log("Could not create RenderTarget texture: could not get BackBuffer.", LogLevel::WRN);
        return false;
    }
    colorFormat = d3d9::colorFormatOf(static_cast<d3d9::Format>(format));
    return true;
}

} // namespace qe
