/*
 * Gives each hook of the base material renderer a do-nothing default: state changes are ignored,
 * each draw is allowed, the type is opaque and the capability is 0.
 */
#include "engine/video/driver/MaterialRenderer.h"

namespace qe {

void MaterialRenderer::onSetMaterial(const Material&, const Material&, bool, RenderServices*)
{
}

void MaterialRenderer::onUnsetMaterial()
{
}

bool MaterialRenderer::onRender(RenderServices*, VertexType)
{
    return true;
}

bool MaterialRenderer::isTransparent() const
{
    return false;
}

s32 MaterialRenderer::getRenderCapability() const
{
    return 0;
}

} // namespace qe
