#pragma once

// OpenGLExtensions: what the OpenGL driver knows of the GL implementation
// behind its context: the version, one flag per known extension name, the
// limits the driver works within and the entry points past OpenGL 1.1,
// fetched by name. A member of the driver, set up once the context is
// current. Every entry point may be missing: callers test it first.

#include "engine/core/base/Types.h"
#include "engine/video/driver/VideoDriverTypes.h"
#include "engine/video/opengl/GlContext.h"
#include "engine/video/opengl/GlHeaders.h"

namespace qe {

// Indices into the extension name table of the extensions the driver reads.
namespace GlExtension {
inline constexpr u32 ArbFragmentProgram = 33;
inline constexpr u32 ArbMultisample = 45;
inline constexpr u32 ArbMultitexture = 46;
inline constexpr u32 ArbPointSprite = 50;
inline constexpr u32 ArbShadingLanguage100 = 56;
inline constexpr u32 ArbTextureBorderClamp = 60;
inline constexpr u32 ArbTextureEnvCombine = 67;
inline constexpr u32 ArbTextureMirroredRepeat = 72;
inline constexpr u32 ArbTextureNonPowerOfTwo = 74;
inline constexpr u32 ArbVertexBufferObject = 83;
inline constexpr u32 ArbVertexProgram = 84;
inline constexpr u32 ExtFogCoord = 126;
inline constexpr u32 ExtFramebufferObject = 129;
inline constexpr u32 ExtPackedDepthStencil = 143;
inline constexpr u32 ExtSeparateSpecularColor = 155;
inline constexpr u32 ExtStencilWrap = 160;
inline constexpr u32 ExtTextureFilterAnisotropic = 173;
inline constexpr u32 MesaPackInvert = 207;
inline constexpr u32 NvMultisampleFilterHint = 232;
inline constexpr u32 SgisGenerateMipmap = 274;
inline constexpr u32 SgisTextureBorderClamp = 281;
inline constexpr u32 SgisTextureEdgeClamp = 283;
inline constexpr u32 Count = 338;
} // namespace GlExtension

// The name of extension index ("GL_3DFX_multisample" ...); null past the table.
const char* glExtensionName(u32 index);

// OpenGL versions as major x 100 + minor.
namespace GlVersion {
inline constexpr u16 V1_2 = 102;
inline constexpr u16 V1_3 = 103;
inline constexpr u16 V1_4 = 104;
inline constexpr u16 V2_0 = 200;
} // namespace GlVersion

// A version text ("1.2.1", "4.5 (Compatibility Profile) Mesa ...") as major
// x 100 + minor, the minor part taken to one digit; 0 for a text that does
// not start with a number.
u16 parseGlVersion(const char* text);

// Where the extension handler reads the GL implementation: the driver's
// current context, or a scripted one in tests.
class IGlQueries
{
public:
    virtual const char* getString(GLenum name) = 0;
    virtual GLint getInteger(GLenum name) = 0;
    // Writes up to two values.
    virtual void getFloats(GLenum name, GLfloat* values) = 0;
    virtual GLenum getError() = 0;
    virtual GlProc getProcAddress(const char* name) = 0;

protected:
    ~IGlQueries() = default;
};

// The entry points past OpenGL 1.1, null until fetched or when missing.
struct GlEntryPoints
{
    PFNGLACTIVETEXTUREARBPROC activeTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture = nullptr;
    PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FVARBPROC programLocalParameter4fv = nullptr;
    PFNGLCREATESHADEROBJECTARBPROC createShaderObject = nullptr;
    PFNGLSHADERSOURCEARBPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERARBPROC compileShader = nullptr;
    PFNGLCREATEPROGRAMOBJECTARBPROC createProgramObject = nullptr;
    PFNGLATTACHOBJECTARBPROC attachObject = nullptr;
    PFNGLLINKPROGRAMARBPROC linkProgram = nullptr;
    PFNGLUSEPROGRAMOBJECTARBPROC useProgramObject = nullptr;
    PFNGLDELETEOBJECTARBPROC deleteObject = nullptr;
    PFNGLGETINFOLOGARBPROC getInfoLog = nullptr;
    PFNGLGETOBJECTPARAMETERIVARBPROC getObjectParameteriv = nullptr;
    PFNGLGETUNIFORMLOCATIONARBPROC getUniformLocation = nullptr;
    PFNGLUNIFORM4FVARBPROC uniform4fv = nullptr;
    PFNGLUNIFORM1IVARBPROC uniform1iv = nullptr;
    PFNGLUNIFORM1FVARBPROC uniform1fv = nullptr;
    PFNGLUNIFORM2FVARBPROC uniform2fv = nullptr;
    PFNGLUNIFORM3FVARBPROC uniform3fv = nullptr;
    PFNGLUNIFORMMATRIX2FVARBPROC uniformMatrix2fv = nullptr;
    PFNGLUNIFORMMATRIX3FVARBPROC uniformMatrix3fv = nullptr;
    PFNGLUNIFORMMATRIX4FVARBPROC uniformMatrix4fv = nullptr;
    PFNGLGETACTIVEUNIFORMARBPROC getActiveUniform = nullptr;
    PFNGLPOINTPARAMETERFARBPROC pointParameterf = nullptr;
    PFNGLPOINTPARAMETERFVARBPROC pointParameterfv = nullptr;
    PFNGLSTENCILFUNCSEPARATEPROC stencilFuncSeparate = nullptr;
    PFNGLSTENCILOPSEPARATEPROC stencilOpSeparate = nullptr;
    PFNGLSTENCILFUNCSEPARATEATIPROC stencilFuncSeparateATI = nullptr;
    PFNGLSTENCILOPSEPARATEATIPROC stencilOpSeparateATI = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC compressedTexImage2D = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC framebufferTexture2D = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC deleteRenderbuffers = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer = nullptr;
    PFNGLDRAWBUFFERSARBPROC drawBuffers = nullptr;
    PFNGLDRAWBUFFERSATIPROC drawBuffersATI = nullptr;
    PFNGLGENBUFFERSARBPROC genBuffers = nullptr;
    PFNGLBINDBUFFERARBPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAARBPROC bufferData = nullptr;
    PFNGLDELETEBUFFERSARBPROC deleteBuffers = nullptr;
    PFNGLBUFFERSUBDATAARBPROC bufferSubData = nullptr;
    PFNGLGETBUFFERSUBDATAARBPROC getBufferSubData = nullptr;
    PFNGLMAPBUFFERARBPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFERARBPROC unmapBuffer = nullptr;
    PFNGLISBUFFERARBPROC isBuffer = nullptr;
    PFNGLGETBUFFERPARAMETERIVARBPROC getBufferParameteriv = nullptr;
    PFNGLGETBUFFERPOINTERVARBPROC getBufferPointerv = nullptr;
    PFNGLPROVOKINGVERTEXPROC provokingVertex = nullptr;
    PFNGLPROVOKINGVERTEXEXTPROC provokingVertexEXT = nullptr;
};

class OpenGLExtensions
{
public:
    // Reads the version, the extension list, the entry points and the limits
    // through queries; stencilBuffer says whether the context's format has
    // stencil bits. Logs whether the version is 1.2 or better and why
    // multitexturing is off, when it is.
    void initExtensions(IGlQueries& queries, bool stencilBuffer);

    // What the extensions say of feature (VideoFeature); the driver combines
    // it with its own switches.
    bool hasFeature(VideoFeature feature) const;

    bool hasExtension(u32 index) const { return index < GlExtension::Count && m_extensionFlags[index]; }
    // Switches one flag, for tests that play a poorer implementation.
    void setExtension(u32 index, bool present);

    bool isMultiTexture() const { return m_multiTexture; }
    bool hasStencilBuffer() const { return m_stencilBuffer; }
    u8 getMaxTextureUnits() const { return m_maxTextureUnits; }
    u8 getMaxLights() const { return m_maxLights; }
    u8 getMaxAnisotropy() const { return m_maxAnisotropy; }
    u8 getMaxUserClipEquations() const { return m_maxUserClipEquations; }
    u8 getMaxAuxBuffers() const { return m_maxAuxBuffers; }
    const f32* getPointSizeRange() const { return m_pointSizeRange; }
    u16 getVersion() const { return m_version; }
    u16 getShadingLanguageVersion() const { return m_shadingLanguageVersion; }

    const GlEntryPoints& entry() const { return m_entry; }

private:
    void readExtensionList(const char* list);
    void fetchEntryPoints(IGlQueries& queries);

    bool m_stencilBuffer = false;
    bool m_multiTexture = false;
    u8 m_maxTextureUnits = 1;
    u8 m_maxLights = 1;
    u8 m_maxAnisotropy = 1;
    u8 m_maxUserClipEquations = 0;
    u8 m_maxAuxBuffers = 0;
    f32 m_pointSizeRange[2] = {1.0f, 1.0f};
    u16 m_version = 0;
    u16 m_shadingLanguageVersion = 0;
    bool m_extensionFlags[GlExtension::Count] = {};
    GlEntryPoints m_entry;
};

} // namespace qe
