#pragma once

// What the Direct3D 8 driver binds of a texture it made.

#include "engine/d3d/D3DTextureSource.h"

struct IDirect3DBaseTexture8;

namespace qe {

using D3D8TextureSource = D3DTextureSource<IDirect3DBaseTexture8>;

} // namespace qe
