#pragma once

// OpenGLAsmShaderRenderer: the renderer of a material type made from ARB
// assembly programs, a vertex program, a fragment program or both. While
// its material is applied the programs replace the fixed pipeline's stages;
// the base type's renderer sets everything else (blending, alpha test ...)
// and the constant callback loads the program constants before each draw.
// Its GL programs live as long as it does.

#include "engine/video/opengl/OpenGLShaderRenderer.h"

namespace qe {

class OpenGLAsmShaderRenderer : public OpenGLShaderRenderer
{
public:
    // Compiles the programs (null text: no such program); isBuilt tells
    // whether each given one compiled. Failures are logged with GL's
    // position and text of the error.
    OpenGLAsmShaderRenderer(OpenGLVideoDriver* driver, const char* vertexProgram, const char* pixelProgram,
                            ShaderConstantCallback* callback, MaterialRenderer* baseRenderer, s32 userData);
    ~OpenGLAsmShaderRenderer() override;

    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset,
                       RenderServices* services) override;
    void onUnsetMaterial() override;
    bool onRender(RenderServices* services, VertexType vertexType) override;

private:
    // Compiles text for target into a new GL program stored in program;
    // false (logged) when it does not compile or GL lacks the program kind.
    bool compile(GLenum target, const char* text, GLuint& program);

    GLuint m_vertexProgram = 0;
    GLuint m_pixelProgram = 0;
};

} // namespace qe
