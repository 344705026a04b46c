#pragma once

// D3DTextureSource: what a Direct3D driver binds of a texture it made. The
// drivers' textures implement it beside the engine's Texture interface, with
// their interface's base texture.

namespace qe {

template <class BaseTexture>
class D3DTextureSource
{
public:
    virtual ~D3DTextureSource() = default;
    virtual BaseTexture* getBaseTexture() const = 0;
};

} // namespace qe
