/*
 * Instantiates the shared material renderer for Direct3D 8 and registers its fixed-function
 * renderers.
 */
#include "engine/d3d/d3d8/CD3D8Driver.h"
#include "engine/d3d/D3DFixedRenderers.h"

namespace qe {

template class D3DMaterialRenderer<D3D8Api>;

void D3D8Api::addFixedFunctionRenderers(CD3D8Driver* driver)
{
    addFixedRenderers<D3D8Api>(driver);
}

} // namespace qe
