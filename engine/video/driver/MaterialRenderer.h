#pragma once

// MaterialRenderer: applies one material type to the graphics interface. The
// driver keeps one per type in its renderer list (a material's type indexes
// it). This base class does nothing and serves as the renderer of every type
// in the null driver; real drivers derive their renderers from it.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/video/driver/VideoDriverTypes.h"

namespace qe {

class Material;
class RenderServices;

class MaterialRenderer : public virtual ReferenceCounted
{
public:
    // Called when material becomes current; lastMaterial is the one before.
    virtual void onSetMaterial(const Material& material, const Material& lastMaterial, bool resetAllRenderStates,
                               RenderServices* services);

    // Called when another renderer's material takes over.
    virtual void onUnsetMaterial();

    // Called before each draw with this material; false skips the draw.
    virtual bool onRender(RenderServices* services, VertexType vertexType);

    // True when the type blends with what is already drawn.
    virtual bool isTransparent() const;

    // 0 when the renderer works on this hardware.
    virtual s32 getRenderCapability() const;
};

} // namespace qe
