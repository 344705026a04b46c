#pragma once

// What the Direct3D 9 driver binds of a texture it made.

#include "engine/d3d/D3DTextureSource.h"

struct IDirect3DBaseTexture9;

namespace qe {

using D3D9TextureSource = D3DTextureSource<IDirect3DBaseTexture9>;

} // namespace qe
