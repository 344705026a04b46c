#pragma once

// D3D9TextureSource: what the Direct3D 9 driver binds of a texture it made.
// The driver's textures implement it beside the engine's Texture interface.

struct IDirect3DBaseTexture9;

namespace qe {

class D3D9TextureSource
{
public:
    virtual ~D3D9TextureSource() = default;
    virtual IDirect3DBaseTexture9* getBaseTexture() const = 0;
};

} // namespace qe
