#pragma once

// OpenGLShaderRenderer: what the renderers of shader materials share. A
// shader material draws with its programs over the fixed states of a base
// material type, whose renderer it holds (counted), and has a constant
// callback (counted) load the programs' constants before each draw.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/driver/ShaderProgramFactory.h"
#include "engine/video/opengl/OpenGLMaterialRenderers.h"

namespace qe {

class OpenGLShaderRenderer : public OpenGLMaterialRenderer
{
public:
    // Whether every program given compiled (and linked): only then does
    // the renderer go into the driver's list.
    bool isBuilt() const { return m_built; }

    // As transparent as the base type.
    bool isTransparent() const override;

protected:
    OpenGLShaderRenderer(OpenGLVideoDriver* driver, ShaderConstantCallback* callback, MaterialRenderer* baseRenderer,
                         s32 userData);

    // Whether the programs and the base type are to be set up again.
    static bool typeChanged(const Material& material, const Material& lastMaterial, bool reset);

    // Once the programs are in use: the base type's states when the type
    // changed (or on reset, through baseServices), then the callback, the
    // textures of all four layers and the shared states.
    void setBaseMaterial(const Material& material, const Material& lastMaterial, bool reset,
                         RenderServices* baseServices);
    void unsetBaseMaterial();
    // The callback's turn before a draw, when there is a program to set.
    void setConstants(RenderServices* services, bool hasProgram);

    bool m_built = false;

private:
    RefPtr<ShaderConstantCallback> m_callback;
    RefPtr<MaterialRenderer> m_baseRenderer;
    s32 m_userData;
};

} // namespace qe
