/*
 * Holds the steps shared by the renderers of shader materials. Transparency is taken from the base
 * renderer. setBaseMaterial sets up the base type's fixed states, lets the callback see the
 * material, and binds the layer textures. setConstants hands the callback the services before a
 * draw. unsetBaseMaterial undoes the base type.
 */
#include "engine/video/opengl/OpenGLShaderRenderer.h"

#include "engine/video/driver/Material.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"

namespace qe {

OpenGLShaderRenderer::OpenGLShaderRenderer(OpenGLVideoDriver* driver, ShaderConstantCallback* callback,
                                           MaterialRenderer* baseRenderer, s32 userData)
    : OpenGLMaterialRenderer(driver), m_callback(callback), m_baseRenderer(baseRenderer), m_userData(userData)
{
}

bool OpenGLShaderRenderer::isTransparent() const
{
    return m_baseRenderer && m_baseRenderer->isTransparent();
}

bool OpenGLShaderRenderer::typeChanged(const Material& material, const Material& lastMaterial, bool reset)
{
    return reset || material.type != lastMaterial.type;
}

void OpenGLShaderRenderer::setBaseMaterial(const Material& material, const Material& lastMaterial, bool reset,
                                           RenderServices* baseServices)
{
    if (m_baseRenderer && typeChanged(material, lastMaterial, reset))
        m_baseRenderer->onSetMaterial(material, material, true, baseServices);
    if (m_callback)
        m_callback->onSetMaterial(material);
    // Binds every texture unit the driver has, because a shader may sample any layer.
    prepare(material, lastMaterial, reset, OpenGLVideoDriver::kTextureUnits);
}

void OpenGLShaderRenderer::unsetBaseMaterial()
{
    if (m_baseRenderer)
        m_baseRenderer->onUnsetMaterial();
}

void OpenGLShaderRenderer::setConstants(RenderServices* services, bool hasProgram)
{
    if (m_callback && hasProgram)
        m_callback->onSetConstants(services, m_userData);
}

} // namespace qe
