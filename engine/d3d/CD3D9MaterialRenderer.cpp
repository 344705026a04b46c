/*
 * Instantiates the shared Direct3D material renderer for Direct3D 9 and hands the driver to the
 * fixed-function renderer setup.
 */
#include "engine/d3d/CD3D9MaterialRenderer.h"

#include "engine/d3d/D3DFixedRenderers.h"

namespace qe {

template class D3DMaterialRenderer<D3D9Api>;

void D3D9Api::addFixedFunctionRenderers(CD3D9Driver* driver)
{
    addFixedRenderers<D3D9Api>(driver);
}

} // namespace qe
