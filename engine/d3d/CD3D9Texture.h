#pragma once

// The textures of the Direct3D 9 driver: the shared Direct3D textures on
// Direct3D 9.

#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/D3DTexture.h"

namespace qe {

using CD3D9Texture = D3DTexture<D3D9Api>;

} // namespace qe
