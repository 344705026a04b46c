/*
 * Builds and applies a material type from ARB assembly programs. The constructor passes each given
 * text to compile, which needs both the driver's feature flag and the fetched entry points, and
 * keeps each GL program name in its member. onSetMaterial binds and enables the programs and hands
 * all other state to the base renderer. onUnsetMaterial disables the same targets, onRender loads
 * the constants, and the destructor deletes every nonzero program name.
 */
#include "engine/video/opengl/OpenGLAsmShaderRenderer.h"

#include "engine/core/system/Logger.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"

#include <cstring>

namespace qe {

namespace {

// Errors GL may still hold from earlier calls; a lost context keeps
// answering one, so the draining stops after this many.
constexpr u32 kMaxPendingErrors = 32;

// Clears errors left by earlier calls, so the glGetError after a program load reports only that
// load. It stops at kMaxPendingErrors when GL never answers GL_NO_ERROR.
void drainErrors()
{
    for (u32 i = 0; i < kMaxPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void enableProgram(const GlEntryPoints& gl, GLenum target, GLuint program)
{
    // A zero name means that stage has no program, so its target stays disabled and the fixed
    // pipeline runs that stage.
    if (!program)
        return;
    gl.bindProgram(target, program);
    glEnable(target);
}

} // namespace

OpenGLAsmShaderRenderer::OpenGLAsmShaderRenderer(OpenGLVideoDriver* driver, const char* vertexProgram,
                                                 const char* pixelProgram, ShaderConstantCallback* callback,
                                                 MaterialRenderer* baseRenderer, s32 userData)
    : OpenGLShaderRenderer(driver, callback, baseRenderer, userData)
{
    // A null text counts as success. The && stops at a failed vertex program, so the pixel program
    // is then never compiled. Two null texts give m_built true.
    m_built = (!vertexProgram || compile(GL_VERTEX_PROGRAM_ARB, vertexProgram, m_vertexProgram)) &&
              (!pixelProgram || compile(GL_FRAGMENT_PROGRAM_ARB, pixelProgram, m_pixelProgram));
}

OpenGLAsmShaderRenderer::~OpenGLAsmShaderRenderer()
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    // A program that failed to compile still holds its generated name, so it is deleted here too.
    // Without the entry point nothing is deleted.
    if (gl.deletePrograms) {
        if (m_pixelProgram)
            gl.deletePrograms(1, &m_pixelProgram);
        if (m_vertexProgram)
            gl.deletePrograms(1, &m_vertexProgram);
    }
}

bool OpenGLAsmShaderRenderer::compile(GLenum target, const char* text, GLuint& program)
{
    const bool vertex = target == GL_VERTEX_PROGRAM_ARB;
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    const VideoFeature kind = vertex ? VideoFeature::ArbVertexProgram : VideoFeature::ArbFragmentProgram;
    if (!m_driver->hasFeature(kind) || !gl.genPrograms || !gl.bindProgram || !gl.programString) {
        // Without the extension the calls would do nothing and the material
        // would draw as its base type: refused instead.
        getLogger()->log(vertex ? "Vertex shader compilation failed: no assembly vertex programs in this OpenGL."
                                : "Pixel shader compilation failed: no assembly fragment programs in this OpenGL.",
                         LogLevel::INF);
        return false;
    }

    gl.genPrograms(1, &program);
    gl.bindProgram(target, program);
    drainErrors();
    gl.programString(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
    if (glGetError() == GL_NO_ERROR)
        return true;

    // position stays -1 if GL writes nothing back.
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    const char* error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    string line(vertex ? "Vertex shader compilation failed at position "
                       : "Pixel shader compilation failed at position ");
    line.appendNumber(position);
    line.append(":\n");
    line.append(error);
    getLogger()->log(line, LogLevel::INF);
    return false;
}

void OpenGLAsmShaderRenderer::onSetMaterial(const Material& material, const Material& lastMaterial, bool reset,
                                            RenderServices* services)
{
    // Rebinding only on a type change or a reset keeps consecutive materials of one type from
    // binding the same programs again. The base material's state is still set every time.
    if (typeChanged(material, lastMaterial, reset)) {
        const GlEntryPoints& gl = m_driver->getExtensions().entry();
        enableProgram(gl, GL_VERTEX_PROGRAM_ARB, m_vertexProgram);
        enableProgram(gl, GL_FRAGMENT_PROGRAM_ARB, m_pixelProgram);
    }
    setBaseMaterial(material, lastMaterial, reset, services);
}

void OpenGLAsmShaderRenderer::onUnsetMaterial()
{
    if (m_vertexProgram)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    if (m_pixelProgram)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    unsetBaseMaterial();
}

bool OpenGLAsmShaderRenderer::onRender(RenderServices* services, VertexType)
{
    // The second argument is true when either stage has a program. The draw is always reported as
    // successful.
    setConstants(services, m_vertexProgram || m_pixelProgram);
    return true;
}

} // namespace qe
