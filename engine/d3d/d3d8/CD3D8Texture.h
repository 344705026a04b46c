#pragma once

// The textures of the Direct3D 8 driver: the shared Direct3D textures on
// Direct3D 8, with its own mip-map filter and render targets in the back
// buffer's format.

#include "engine/d3d/d3d8/CD3D8Driver.h"
#include "engine/d3d/D3DTexture.h"

namespace qe {

using CD3D8Texture = D3DTexture<D3D8Api>;

} // namespace qe
