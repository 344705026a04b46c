#pragma once

// OpenGLGLSLRenderer: the renderer of a material type made from a program of
// the OpenGL shading language (a vertex shader, a fragment shader or both,
// linked into one program object). It is also the RenderServices its
// constant callback gets: constants are set by uniform name, converted by
// the uniform's GL type; register constants belong to assembly programs and
// only log here. The program object lives as long as it does.

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/video/driver/RenderServices.h"
#include "engine/video/opengl/OpenGLShaderRenderer.h"

namespace qe {

class OpenGLGLSLRenderer : public OpenGLShaderRenderer, public RenderServices
{
public:
    // Compiles and links the shaders (null text: no such shader) when the
    // driver offers the shading language; isBuilt tells whether that
    // worked. Compiler and linker output is logged on failure.
    OpenGLGLSLRenderer(OpenGLVideoDriver* driver, const char* vertexProgram, const char* pixelProgram,
                       ShaderConstantCallback* callback, MaterialRenderer* baseRenderer, s32 userData);
    ~OpenGLGLSLRenderer() override;

    // MaterialRenderer.
    void onSetMaterial(const Material& material, const Material& lastMaterial, bool reset,
                       RenderServices* services) override;
    void onUnsetMaterial() override;
    bool onRender(RenderServices* services, VertexType vertexType) override;

    // RenderServices.
    void applyBaseStates(const Material& material, const Material& lastMaterial, bool resetAllRenderStates) override;
    void setVertexShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    bool setVertexShaderConstant(const char* name, const f32* data, s32 count) override;
    void setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    // Sets the active uniform called exactly name; false when the program
    // has none. count is in floats (matrices and vectors take count / size
    // elements); integer, boolean and sampler uniforms read data as s32s.
    bool setPixelShaderConstant(const char* name, const f32* data, s32 count) override;
    VideoDriver* getVideoDriver() override;

private:
    struct Uniform
    {
        string name;
        GLenum type;
    };

    bool build(const char* vertexProgram, const char* pixelProgram);
    // Compiles text as a shader of kind and attaches it; false (logged) when
    // it does not compile.
    bool attachShader(GLenum kind, const char* text);
    bool readUniforms();

    GLhandleARB m_program = 0;
    array<Uniform> m_uniforms;
};

} // namespace qe
