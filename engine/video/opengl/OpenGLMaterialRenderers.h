#pragma once

// The OpenGL driver's built-in material renderers, one class per material
// type it supports. Each binds the textures its type uses, lets the driver
// apply the states every material shares, and, when the type (or a setting
// the type reads) changed, sets the texture environment, blending and alpha
// test that make the type look as it should; unsetting takes back what the
// next type would not expect. They point at the driver without holding it.

#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/opengl/GlHeaders.h"

namespace qe {

class Material;
class OpenGLVideoDriver;
class VideoDriver;

class OpenGLMaterialRenderer : public MaterialRenderer
{
public:
    explicit OpenGLMaterialRenderer(OpenGLVideoDriver* driver) : m_driver(driver) {}

protected:
    // Empties the units past those the type uses, binds the textures of
    // the first textureCount layers (none for layers past layerCount) and
    // applies the shared states.
    void prepare(const Material& material, const Material& lastMaterial, bool reset, u32 textureCount);

    OpenGLVideoDriver* m_driver;
};

// Registers the 14 renderers at their material types in driver's list.
void createOpenGLMaterialRenderers(OpenGLVideoDriver* driver);

} // namespace qe
