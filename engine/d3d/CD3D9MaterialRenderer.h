#pragma once

// The material renderers of the Direct3D 9 driver: the shared Direct3D
// renderers on Direct3D 9.

#include "engine/d3d/CD3D9Driver.h"
#include "engine/d3d/D3DMaterialRenderer.h"

namespace qe {

using CD3D9MaterialRenderer = D3DMaterialRenderer<D3D9Api>;

} // namespace qe
