#pragma once

// One renderer class for each built-in material type the OpenGL driver
// draws. A renderer binds its type's textures, has the driver apply the
// common material states, and only on a change of type or of a setting it
// reads does it reprogram texture combining, blending and the alpha test.
// Leaving a type undoes whatever the following type would trip over. Each
// keeps an uncounted pointer to its driver.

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
