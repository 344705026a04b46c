/*
 * Builds a GLSL program from vertex and pixel source through the driver's shader-object entry
 * points, then records each active uniform's name and type so that named constants can be sent
 * with the right setter. The constructor builds only when the driver reports Glsl and every entry
 * point the build needs is present. onSetMaterial binds the program and onUnsetMaterial unbinds
 * it, each around the base renderer's own handling. onRender hands this renderer to setConstants
 * along with whether a program exists.
 */
#include "engine/video/opengl/OpenGLGLSLRenderer.h"

#include "engine/core/system/Logger.h"
#include "engine/video/opengl/GlText.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"

#include <cstring>

namespace qe {

namespace {

// More active uniforms than any GL implementation offers: a count past it
// is not believed.
constexpr GLint kMaxUniforms = 65536;

// The entry points that building a program needs; without one of them the
// shading language is as good as missing.
bool canBuildPrograms(const GlEntryPoints& gl)
{
    // All twelve must be non-null, since the build, the info log read, the uniform read, binding
    // and uniform lookup call them without testing.
    return gl.createProgramObject && gl.createShaderObject && gl.shaderSource && gl.compileShader && gl.attachObject &&
           gl.linkProgram && gl.useProgramObject && gl.deleteObject && gl.getInfoLog && gl.getObjectParameteriv &&
           gl.getActiveUniform && gl.getUniformLocation;
}

GLint objectParameter(const GlEntryPoints& gl, GLhandleARB object, GLenum name)
{
    // If the call writes nothing, the caller sees 0, which reads as a failed status or an empty
    // count.
    GLint value = 0;
    gl.getObjectParameteriv(object, name, &value);
    return value;
}

// Logs what the compiler or linker said of object, without its last line break.
void logInfoLog(const GlEntryPoints& gl, GLhandleARB object)
{
    string text = readGlText(
        objectParameter(gl, object, GL_OBJECT_INFO_LOG_LENGTH_ARB),
        [&](GLsizei capacity, GLsizei* written, char* buffer) { gl.getInfoLog(object, capacity, written, buffer); });
    // Strips every trailing line break, so "error\r\n" becomes "error", and an empty log stays
    // empty.
    while (!text.empty() && (text[text.size() - 1] == '\n' || text[text.size() - 1] == '\r'))
        text.erase(text.size() - 1, 1);
    getLogger()->log(text, LogLevel::INF);
}

} // namespace

OpenGLGLSLRenderer::OpenGLGLSLRenderer(OpenGLVideoDriver* driver, const char* vertexProgram, const char* pixelProgram,
                                       ShaderConstantCallback* callback, MaterialRenderer* baseRenderer, s32 userData)
    : OpenGLShaderRenderer(driver, callback, baseRenderer, userData)
{
    // When either test fails, nothing is created and m_built is left as it was initialised.
    if (driver->hasFeature(VideoFeature::Glsl) && canBuildPrograms(driver->getExtensions().entry()))
        m_built = build(vertexProgram, pixelProgram);
}

OpenGLGLSLRenderer::~OpenGLGLSLRenderer()
{
    // A zero handle means no program was ever created.
    if (m_program)
        m_driver->getExtensions().entry().deleteObject(m_program);
}

bool OpenGLGLSLRenderer::build(const char* vertexProgram, const char* pixelProgram)
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    // The program is created before any shader, so on an early failure below it stays in m_program
    // and the destructor deletes it.
    m_program = gl.createProgramObject();
    // A null source skips that stage, and a compile failure returns before linking.
    if (vertexProgram && !attachShader(GL_VERTEX_SHADER_ARB, vertexProgram))
        return false;
    if (pixelProgram && !attachShader(GL_FRAGMENT_SHADER_ARB, pixelProgram))
        return false;

    gl.linkProgram(m_program);
    if (!objectParameter(gl, m_program, GL_OBJECT_LINK_STATUS_ARB)) {
        getLogger()->log("GLSL shader program failed to link", LogLevel::INF);
        logInfoLog(gl, m_program);
        return false;
    }
    // A linked program still fails the build if its uniform information cannot be read.
    return readUniforms();
}

bool OpenGLGLSLRenderer::attachShader(GLenum kind, const char* text)
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    // Each call makes one shader object, and it is deleted below whether or not it compiled.
    const GLhandleARB shader = gl.createShaderObject(kind);
    gl.shaderSource(shader, 1, &text, nullptr);
    gl.compileShader(shader);
    const bool compiled = objectParameter(gl, shader, GL_OBJECT_COMPILE_STATUS_ARB) != 0;
    if (compiled) {
        gl.attachObject(m_program, shader);
    } else {
        getLogger()->log("GLSL shader failed to compile", LogLevel::INF);
        logInfoLog(gl, shader);
    }
    // Attached, it is only marked and goes with the program.
    gl.deleteObject(shader);
    return compiled;
}

bool OpenGLGLSLRenderer::readUniforms()
{
    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    const GLint count = objectParameter(gl, m_program, GL_OBJECT_ACTIVE_UNIFORMS_ARB);
    // No active uniforms counts as success and leaves m_uniforms as it was.
    if (count == 0)
        return true;
    const GLint longestName = objectParameter(gl, m_program, GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB);
    // A negative count, one past kMaxUniforms, or a longest name below 1 fails the build rather
    // than reading names with no usable size.
    if (count < 0 || count > kMaxUniforms || longestName < 1) {
        getLogger()->log("GLSL: failed to retrieve uniform information", LogLevel::INF);
        return false;
    }
    m_uniforms.clear();
    for (GLint index = 0; index < count; ++index) {
        GLint size = 0;
        GLenum type = 0;
        // Each name is read with room for the longest name; the array size written here is
        // dropped, and only the name and type are kept.
        string name = readGlText(longestName, [&](GLsizei capacity, GLsizei* written, char* buffer) {
            gl.getActiveUniform(m_program, static_cast<GLuint>(index), capacity, written, &size, &type, buffer);
        });
        m_uniforms.push_back({std::move(name), type});
    }
    return true;
}

void OpenGLGLSLRenderer::onSetMaterial(const Material& material, const Material& lastMaterial, bool reset,
                                       RenderServices*)
{
    // Binds only when typeChanged reports a change, not for every material.
    if (m_program && typeChanged(material, lastMaterial, reset))
        m_driver->getExtensions().entry().useProgramObject(m_program);
    // The base type gets this renderer's services, which pass states on.
    setBaseMaterial(material, lastMaterial, reset, this);
}

void OpenGLGLSLRenderer::onUnsetMaterial()
{
    // Zero unbinds the program, handing drawing back to the fixed pipeline.
    if (m_program)
        m_driver->getExtensions().entry().useProgramObject(0);
    unsetBaseMaterial();
}

bool OpenGLGLSLRenderer::onRender(RenderServices*, VertexType)
{
    setConstants(this, m_program != 0);
    return true;
}

void OpenGLGLSLRenderer::applyBaseStates(const Material& material, const Material& lastMaterial,
                                         bool resetAllRenderStates)
{
    // The driver applies the material's ordinary states for this renderer.
    m_driver->applyBaseStates(material, lastMaterial, resetAllRenderStates);
}

void OpenGLGLSLRenderer::setVertexShaderConstant(const f32*, s32, s32)
{
    getLogger()->log("Cannot set constant, please use high level shader call instead.", LogLevel::INF);
}

bool OpenGLGLSLRenderer::setVertexShaderConstant(const char* name, const f32* data, s32 count)
{
    // Vertex and pixel stages share the program's single uniform table, so both lookups go through
    // one path.
    return setPixelShaderConstant(name, data, count);
}

void OpenGLGLSLRenderer::setPixelShaderConstant(const f32*, s32, s32)
{
    getLogger()->log("Cannot set constant, use high level shader call.", LogLevel::INF);
}

bool OpenGLGLSLRenderer::setPixelShaderConstant(const char* name, const f32* data, s32 count)
{
    // A null name, or a name that is not among the active uniforms, returns false without any GL
    // call.
    if (!name)
        return false;
    const Uniform* uniform = nullptr;
    for (const Uniform& candidate : m_uniforms) {
        if (std::strcmp(candidate.name.c_str(), name) == 0) {
            uniform = &candidate;
            break;
        }
    }
    if (!uniform)
        return false;

    const GlEntryPoints& gl = m_driver->getExtensions().entry();
    // The location is looked up on every call, not cached with the uniform.
    const GLint location = gl.getUniformLocation(m_program, name);
    // A setter the implementation lacks sets nothing.
    const auto call = [](auto setter, auto... arguments) {
        if (setter)
            setter(arguments...);
    };
    switch (uniform->type) {
    case GL_FLOAT:
        call(gl.uniform1fv, location, count, data);
        break;
    case GL_FLOAT_VEC2_ARB:
        // count is in floats and becomes whole vectors: 8 floats for a vec4 make 2, and 6 make 1
        // with the rest ignored.
        call(gl.uniform2fv, location, count / 2, data);
        break;
    case GL_FLOAT_VEC3_ARB:
        call(gl.uniform3fv, location, count / 3, data);
        break;
    case GL_FLOAT_VEC4_ARB:
        call(gl.uniform4fv, location, count / 4, data);
        break;
    case GL_FLOAT_MAT2_ARB:
        // GL_FALSE sends the matrices untransposed; for a mat4, 16 floats make one matrix.
        call(gl.uniformMatrix2fv, location, count / 4, GLboolean(GL_FALSE), data);
        break;
    case GL_FLOAT_MAT3_ARB:
        call(gl.uniformMatrix3fv, location, count / 9, GLboolean(GL_FALSE), data);
        break;
    case GL_FLOAT_MAT4_ARB:
        call(gl.uniformMatrix4fv, location, count / 16, GLboolean(GL_FALSE), data);
        break;
    default:
        // Integers, booleans and samplers: the caller's floats hold s32 bits.
        call(gl.uniform1iv, location, count, reinterpret_cast<const GLint*>(data));
        break;
    }
    // Once the uniform is found, this returns true even when the matching setter is missing.
    return true;
}

VideoDriver* OpenGLGLSLRenderer::getVideoDriver()
{
    return m_driver;
}

} // namespace qe
