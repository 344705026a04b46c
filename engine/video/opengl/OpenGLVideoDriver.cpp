/*
 * Implements the video driver on the fixed-function OpenGL pipeline, on top of NullVideoDriver's
 * bookkeeping. makeOpenGLDriver takes the GL context, and initDriver creates it and sets up the GL
 * state, extensions, material renderers and fog. Drawing moves between 3-D mode, 2-D material mode
 * and the fixed 2-D image states, tracked by m_renderMode and the flags m_resetRenderStates,
 * m_transformsChanged and m_fixed2DStates. setMaterial only stores the material; applyMaterial
 * passes it to the renderers when the next draw call runs. m_currentTexture caches the texture
 * bound on each unit so that unchanged bindings are skipped, and lights, clip planes and scissor
 * rectangles are mirrored in records so they can be loaded into GL again later.
 */
#include "engine/video/opengl/OpenGLVideoDriver.h"

#include "engine/core/system/Logger.h"
#include "engine/video/driver/ITextureResource.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/image/Image.h"
#include "engine/video/opengl/MakeOpenGLDriver.h"
#include "engine/video/opengl/OpenGLAsmShaderRenderer.h"
#include "engine/video/opengl/OpenGLGLSLRenderer.h"
#include "engine/video/opengl/OpenGLMaterialRenderers.h"
#include "engine/video/opengl/OpenGLTexture.h"

#include <cstdio>
#include <cstring>

namespace qe {

namespace {

// The name is "OpenGL " and the version text up to the first space after it.
constexpr u32 kNamePrefixLength = 7;
// getMaxPrimitives returns this fixed count, which equals the largest value a 16-bit unsigned
// index holds.
constexpr u32 kMaxPrimitives = 65535;
// Alpha 255 is fully opaque. needsAlpha treats every lower alpha as a colour that needs blending.
constexpr u32 kOpaqueAlpha = 255;
// Depth range of the 2-D projection: z from -10000 to 10000.
constexpr f32 kTwoDDepthScale = 1.0f / 20000.0f;
// Moves 2-D image corners onto pixel centres.
constexpr f32 kPixelCentreOffset = 0.375f;
// drawPixel adds this half pixel to both coordinates so the point lands inside the pixel rather
// than on its corner.
constexpr f32 kPixelCentre = 0.5f;
// The shadow overlay quad is drawn at this z, with corners at plus and minus kShadowOverlayExtent,
// under an identity model-view.
constexpr f32 kShadowOverlayDepth = 0.9f;
constexpr f32 kShadowOverlayExtent = 1.1f;

// Reads the GL implementation of the current context.
class ContextQueries : public IGlQueries
{
public:
    // Holds only a reference to the context, so it must not outlive it. initGLState uses it as a
    // local for the single initExtensions call.
    explicit ContextQueries(const GlContext& context) : m_context(context) {}

    // GL returns the string as unsigned bytes, and the cast passes it on as char text. A null
    // result reaches the caller unchanged.
    const char* getString(GLenum name) override { return reinterpret_cast<const char*>(glGetString(name)); }
    GLint getInteger(GLenum name) override
    {
        // Starts at 0 because glGetIntegerv leaves its output untouched when it raises an error. A
        // name the implementation rejects therefore reads as 0.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
    void getFloats(GLenum name, GLfloat* values) override { glGetFloatv(name, values); }
    GLenum getError() override { return glGetError(); }
    GlProc getProcAddress(const char* name) override { return m_context.getProcAddress(name); }

private:
    const GlContext& m_context;
};

// For example, alpha 128 gives true and alpha 255 gives false. prepare2DMode enables blending only
// when this is true.
bool needsAlpha(color value)
{
    return value.getAlpha() < kOpaqueAlpha;
}

// Sets the current immediate-mode colour from the 0..255 channels. Every glVertex call after it
// takes this colour until the next setColor.
void setColor(color value)
{
    glColor4ub(static_cast<GLubyte>(value.getRed()), static_cast<GLubyte>(value.getGreen()),
               static_cast<GLubyte>(value.getBlue()), static_cast<GLubyte>(value.getAlpha()));
}

// Lights take float RGBA values, so colorf channels go to glLightfv unchanged.
void loadColor(GLenum light, GLenum parameter, const colorf& value)
{
    const GLfloat data[4] = {value.r, value.g, value.b, value.a};
    glLightfv(light, parameter, data);
}

void materialColor(GLenum parameter, color value)
{
    // Scales each byte channel into 0..1, so 128 becomes about 0.502. The value goes to both
    // faces.
    const GLfloat data[4] = {value.getRed() / 255.0f, value.getGreen() / 255.0f, value.getBlue() / 255.0f,
                             value.getAlpha() / 255.0f};
    glMaterialfv(GL_FRONT_AND_BACK, parameter, data);
}

void enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Point sprites draw as plain points here. drawPrimitives switches the sprite state on and off
// around the draw call, and any value not listed falls back to triangles.
GLenum primitiveMode(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Points:
    case PrimitiveType::PointSprites:
        return GL_POINTS;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::LineLoop:
        return GL_LINE_LOOP;
    case PrimitiveType::Lines:
        return GL_LINES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    case PrimitiveType::Triangles:
        return GL_TRIANGLES;
    case PrimitiveType::QuadStrip:
        return GL_QUAD_STRIP;
    case PrimitiveType::Quads:
        return GL_QUADS;
    case PrimitiveType::Polygon:
        return GL_POLYGON;
    }
    return GL_TRIANGLES;
}

// Any value not listed here gives GL_ALWAYS. applyBaseStates disables the depth test for
// DepthTest::Off before it reaches this function.
GLenum depthFunction(u8 zBuffer)
{
    switch (zBuffer) {
    case DepthTest::LessEqual:
        return GL_LEQUAL;
    case DepthTest::Equal:
        return GL_EQUAL;
    case DepthTest::Less:
        return GL_LESS;
    case DepthTest::NotEqual:
        return GL_NOTEQUAL;
    case DepthTest::GreaterEqual:
        return GL_GEQUAL;
    case DepthTest::Greater:
        return GL_GREATER;
    default:
        return GL_ALWAYS;
    }
}

// Any value not listed gives GL_AMBIENT_AND_DIFFUSE. ColorMaterialMode::None never reaches this
// function, because applyBaseStates disables GL_COLOR_MATERIAL for it instead.
GLenum colorMaterialMode(u8 mode)
{
    switch (mode) {
    case ColorMaterialMode::Diffuse:
        return GL_DIFFUSE;
    case ColorMaterialMode::Ambient:
        return GL_AMBIENT;
    case ColorMaterialMode::Emissive:
        return GL_EMISSION;
    case ColorMaterialMode::Specular:
        return GL_SPECULAR;
    default:
        return GL_AMBIENT_AND_DIFFUSE;
    }
}

// Where the colour, texture coordinates and normal of each vertex layout lie.
struct VertexLayout
{
    // Byte offsets from the start of one vertex. normal stays 0 for layouts without normals, and
    // drawPrimitives never reads it for those layouts.
    u32 color;
    u32 texCoord;
    u32 normal;
};

// TwoTCoords vertices are read at Vertex's offsets, and Normal, NormalTwoTCoords and Tangents at
// VertexNormal's. Each of those layouts must therefore keep these leading fields at the same
// places.
VertexLayout layoutOf(VertexType type)
{
    switch (type) {
    case VertexType::Standard:
    case VertexType::TwoTCoords:
        return {offsetof(Vertex, color), offsetof(Vertex, texCoord), 0};
    default:
        return {offsetof(VertexNormal, color), offsetof(VertexNormal, texCoord), offsetof(VertexNormal, normal)};
    }
}

// area cut to clip (null: none); an empty overlap collapses to no width or height.
rectInt clippedShape(const rectInt& area, const rectInt* clip)
{
    // A null clip leaves the area untouched.
    if (!clip)
        return area;
    rectInt shape = area.intersection(*clip);
    // When the overlap is empty, one edge passes the other: x0 of 120 against x1 of 100 gives x1 =
    // 120. The width becomes 0, so the callers' isEmpty check returns before drawing.
    if (shape.x1 < shape.x0)
        shape.x1 = shape.x0;
    if (shape.y1 < shape.y0)
        shape.y1 = shape.y0;
    return shape;
}

const Texture* layerTexture(const Material& material, u32 layer)
{
    // Layers at or beyond the used count, or without a texture resource, give null. Callers skip
    // such layers or treat them as not being render targets.
    if (layer >= material.getUsedLayerCount())
        return nullptr;
    const ITextureResource* resource = material.layers[layer].texture;
    return resource ? resource->getTexture() : nullptr;
}

} // namespace

VideoDriver* makeOpenGLDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem, GlContext* context)
{
    // The unique_ptr owns the context from the first line. A null context returns at once, and
    // otherwise the context moves into the driver, which takes it down with itself.
    std::unique_ptr<GlContext> owned(context);
    if (!owned)
        return nullptr;
    auto* driver = new OpenGLVideoDriver(parameters, fileSystem, std::move(owned));
    // When creation fails, the half-built driver is released and the caller receives null.
    if (!driver->initDriver(parameters)) {
        driver->release();
        return nullptr;
    }
    return driver;
}

// The constructor makes no GL calls. No context exists until initDriver creates one.
OpenGLVideoDriver::OpenGLVideoDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem,
                                     std::unique_ptr<GlContext> context)
    : NullVideoDriver(parameters, fileSystem), m_context(std::move(context)), m_antiAlias(parameters.antiAliasing)
{
}

OpenGLVideoDriver::~OpenGLVideoDriver()
{
    // The renderers go while the context still exists.
    for (MaterialRendererEntry& entry : m_materialRenderers) {
        // Entries are cleared after release, so nothing later can release the same renderer twice.
        if (entry.renderer)
            entry.renderer->release();
        entry.renderer = nullptr;
    }
    // Resetting the context here destroys it before the base-class destructor runs.
    m_context.reset();
}

bool OpenGLVideoDriver::initDriver(const DeviceCreationParameters& parameters)
{
    // Fails when there is no context or when its creation fails. Both cases lead makeOpenGLDriver
    // to release the driver.
    if (!m_context || !m_context->create(parameters, m_antiAlias))
        return false;
    m_colorFormat = m_context->getColorFormat();
    initGLState(m_context->hasStencilBuffer());
    // Vertical sync maps to a swap interval of 1, otherwise 0.
    m_context->setSwapInterval(parameters.verticalSync ? 1 : 0);
    m_nativeHandles.context = m_context->getNativeContext();
    m_nativeHandles.window = m_context->getNativeWindow();
    return true;
}

void OpenGLVideoDriver::initGLState(bool stencilBuffer)
{
    // The driver name keeps "OpenGL " and the version text up to the next space. A version "2.1
    // build 5" gives "OpenGL 2.1", and a null version gives just "OpenGL ".
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    string name("OpenGL ");
    name.append(version ? version : "");
    // The scan starts after the prefix so the space inside "OpenGL " itself does not end the name.
    for (u32 i = kNamePrefixLength; i < name.size(); ++i) {
        if (name[i] == ' ') {
            name = name.subString(0, static_cast<s32>(i));
            break;
        }
    }
    m_name = stringw(name);
    printVersion();

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    // The adapter line is the renderer text followed directly by the vendor text. m_vendor is
    // stored only when both strings exist.
    if (renderer && vendor) {
        string adapter(renderer);
        adapter.append(vendor);
        getLogger()->log(adapter, LogLevel::INF);
        m_vendor = vendor;
    }

    // No texture is bound in the new context yet, so every cache entry starts empty and the first
    // setActiveTexture on each unit binds.
    for (const Texture*& texture : m_currentTexture)
        texture = nullptr;
    ContextQueries queries(*m_context);
    m_extensions.initExtensions(queries, stencilBuffer);

    // The shading language version is a plain number, which is split into major and minor. 120
    // prints as "1.20", but 105 prints as "1.5" because the minor part is not zero-padded.
    if (hasFeature(VideoFeature::Glsl)) {
        const u16 glsl = m_extensions.getShadingLanguageVersion();
        char text[32];
        std::snprintf(text, sizeof text, "%u.%u", static_cast<unsigned>(glsl / 100), static_cast<unsigned>(glsl % 100));
        logLine(LogLevel::INF, "GLSL version: ", string(text));
    } else {
        getLogger()->log("GLSL not available.", LogLevel::INF);
    }

    // captureScreen reads from the buffer selected here.
    glReadBuffer(GL_BACK);
    // Pack alignment 1 keeps the rows that glReadPixels writes tightly packed. RGB rows of an odd
    // width are not multiples of 4 bytes, so captureScreen would otherwise receive padded rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, static_cast<GLsizei>(m_screenSize.width), static_cast<GLsizei>(m_screenSize.height));
    setAmbientLight(colorf(0.0f, 0.0f, 0.0f, 0.0f));
    if (m_extensions.hasExtension(GlExtension::ExtSeparateSpecularColor))
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces are clockwise, so culling with GL_BACK removes counter-clockwise triangles.
    glFrontFace(GL_CW);

    // Multisampling and line smoothing start on only for devices created with more than one
    // sample. applyBaseStates later switches them per material.
    if (m_antiAlias > 1) {
        if (m_extensions.hasExtension(GlExtension::ArbMultisample))
            glEnable(GL_MULTISAMPLE_ARB);
        glEnable(GL_LINE_SMOOTH);
    }
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);

    // Adds one record for each user clip plane the implementation offers, and all of them start
    // disabled. enableClipEquation and setClipEquation address these records by index.
    m_clipEquations.clear();
    for (u32 i = 0; i < m_extensions.getMaxUserClipEquations(); ++i)
        m_clipEquations.push_back({{0.0f, 1.0f, 0.0f, -0.0f}, false});

    // Loading identity into every transform state also loads the model-view, projection and
    // texture matrices into GL through setTransform.
    for (u32 state = 0; state < kTransformStateCount; ++state)
        setTransform(static_cast<TransformState>(state), matrix4x4());

    // The renderers must be registered before prepare3DMode, because its applyMaterial call looks
    // up the current material's renderer.
    createMaterialRenderers();
    m_resetRenderStates = true;
    prepare3DMode();
    // Loads the fog that the base class already holds into GL.
    const FogSettings fog = getFog();
    setFog(fog.fogColor, fog.fogType, fog.start, fog.end, fog.density, fog.pixelFog, fog.rangeFog);

    // With [5] = -1 and [13] = 1, and 13 being the y translation as in load2DProjection, this
    // matrix maps t to 1 - t. So 0.25 becomes 0.75, turning around the bottom-up rows of render
    // targets.
    m_renderTargetFlip = matrix4x4();
    m_renderTargetFlip[5] = -1.0f;
    m_renderTargetFlip[13] = 1.0f;
}

void OpenGLVideoDriver::createMaterialRenderers()
{
    createOpenGLMaterialRenderers(this);
}

// A renderer that failed to build is not registered, and the caller gets -1. Otherwise the result
// is registerMaterialRenderer's material number.
s32 OpenGLVideoDriver::registerShaderRenderer(MaterialRenderer* renderer, bool built)
{
    return built ? registerMaterialRenderer(-1, renderer, nullptr) : -1;
}

// The unnamed entry-point names and shader targets are not used. A negative baseMaterial gives the
// renderer no base renderer.
s32 OpenGLVideoDriver::addProgramMaterial(const char* vertexProgram, const char*, VertexShaderTarget,
                                          const char* pixelProgram, const char*, PixelShaderTarget,
                                          ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    const RefPtr<OpenGLGLSLRenderer> renderer =
        makeRef<OpenGLGLSLRenderer>(this, vertexProgram, pixelProgram, callback, rendererOf(baseMaterial), userData);
    return registerShaderRenderer(renderer.get(), renderer->isBuilt());
}

s32 OpenGLVideoDriver::addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram,
                                           ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    const RefPtr<OpenGLAsmShaderRenderer> renderer = makeRef<OpenGLAsmShaderRenderer>(
        this, vertexProgram, pixelProgram, callback, rendererOf(baseMaterial), userData);
    return registerShaderRenderer(renderer.get(), renderer->isBuilt());
}

bool OpenGLVideoDriver::beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                                   const rectInt* sourceRect)
{
    NullVideoDriver::beginFrame(clearBackBuffer, clearZBuffer, clearColor, targetWindow, sourceRect);
    // The stencil buffer is never cleared here, only colour and depth on request. The result is
    // always true.
    clearBuffers(clearBackBuffer, clearZBuffer, false, clearColor);
    return true;
}

bool OpenGLVideoDriver::endFrame()
{
    NullVideoDriver::endFrame();
    // Queued GL commands are flushed before the swap. The frame's result is the swap's result.
    glFlush();
    return m_context->swapBuffers();
}

void OpenGLVideoDriver::clearBuffers(bool back, bool z, bool stencil, color clearColor)
{
    GLbitfield mask = 0;
    if (back) {
        glClearColor(clearColor.getRed() / 255.0f, clearColor.getGreen() / 255.0f, clearColor.getBlue() / 255.0f,
                     clearColor.getAlpha() / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (z) {
        // glClear respects the depth write mask, so writes are switched on first. Recording the
        // change in m_lastMaterial lets applyMaterial compare against the mask GL really holds.
        glDepthMask(GL_TRUE);
        m_lastMaterial.zWriteEnable = true;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
        mask |= GL_STENCIL_BUFFER_BIT;
    // With no buffer requested, glClear is not called at all.
    if (mask)
        glClear(mask);
}

bool OpenGLVideoDriver::hasFeature(VideoFeature feature) const
{
    // A feature counts only when it is both enabled in the driver's settings and supported by the
    // context's extensions.
    return isFeatureEnabled(feature) && m_extensions.hasFeature(feature);
}

MaterialRenderer* OpenGLVideoDriver::rendererOf(s32 type) const
{
    // Negative material types, which the shader registration uses for failure, map to no renderer.
    return type >= 0 ? materialRendererAt(static_cast<u32>(type)) : nullptr;
}

void OpenGLVideoDriver::resetTextureStates()
{
    if (m_extensions.hasExtension(GlExtension::ArbTextureEnvCombine))
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    // The blend function is set without enabling blending. The next material or image state
    // decides whether blending is on.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
}

void OpenGLVideoDriver::load2DProjection()
{
    const size2du& target = getRenderTargetSize();
    matrix4x4 projection;
    // Maps x from 0..width onto -1..1 and y from 0..height onto 1..-1, which puts the origin at
    // the top left. On an 800-pixel target, x = 400 gives 0. A zero size counts as 1 so the
    // division is defined.
    projection[0] = 2.0f / static_cast<f32>(target.width ? target.width : 1);
    projection[5] = -2.0f / static_cast<f32>(target.height ? target.height : 1);
    // z of 10000 becomes 0.5, which keeps the whole depth range of 2-D drawing inside clip space.
    projection[10] = kTwoDDepthScale;
    projection[12] = -1.0f;
    projection[13] = 1.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
}

void OpenGLVideoDriver::applyMaterial()
{
    // The byte comparison is a quick test for equality. Only when the bytes differ does the
    // field-wise comparison run, and a forced reset skips both tests.
    if (m_resetRenderStates || (!m_material.hasSameBytes(m_lastMaterial) && m_material != m_lastMaterial)) {
        // The old renderer is unset only when the material type changes. Within one type,
        // onSetMaterial receives the last material and works out the difference itself.
        if (m_lastMaterial.type != m_material.type)
            if (MaterialRenderer* last = rendererOf(m_lastMaterial.type))
                last->onUnsetMaterial();
        if (MaterialRenderer* current = rendererOf(m_material.type))
            current->onSetMaterial(m_material, m_lastMaterial, m_resetRenderStates, this);
        m_lastMaterial = m_material;
        m_resetRenderStates = false;
    }
    // onRender runs on every draw, even when nothing about the material changed.
    if (MaterialRenderer* current = rendererOf(m_material.type))
        current->onRender(this, VertexType::Normal);
}

bool OpenGLVideoDriver::prepare2DMaterialMode()
{
    // The image operations' fixed states are taken back like another mode's.
    if (m_renderMode != RenderMode::TwoD || m_fixed2DStates) {
        resetTextureStates();
        m_renderMode = RenderMode::TwoD;
        m_resetRenderStates = true;
        m_transformsChanged = true;
    }
    // Material 2-D drawing uses the World transform as model-view, without the half-pixel shift
    // that enter2DMode loads for images.
    if (m_transformsChanged || m_fixed2DStates) {
        load2DProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(m_transforms[static_cast<u32>(TransformState::World)].m);
        selectTextureUnit(0);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        m_transformsChanged = false;
        m_fixed2DStates = false;
    }
    applyMaterial();
    return true;
}

bool OpenGLVideoDriver::prepare3DMode()
{
    // The matrices are loaded only when switching into 3-D. While in 3-D, setTransform keeps them
    // current itself.
    if (m_renderMode != RenderMode::ThreeD) {
        resetTextureStates();
        glMatrixMode(GL_MODELVIEW);
        const matrix4x4 modelView = m_transforms[static_cast<u32>(TransformState::View)] *
                                    m_transforms[static_cast<u32>(TransformState::World)];
        glLoadMatrixf(modelView.m);
        matrix4x4 projection = m_transforms[static_cast<u32>(TransformState::Projection)];
        // The projection is loaded with element 12 negated, as setTransform does, so the two ways
        // of loading it agree.
        projection[12] = -projection[12];
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        m_resetRenderStates = true;
    }
    applyMaterial();
    // The mode is recorded after the material is applied. applyMaterial does not read it.
    m_renderMode = RenderMode::ThreeD;
    return true;
}

void OpenGLVideoDriver::loadModelView()
{
    glMatrixMode(GL_MODELVIEW);
    const matrix4x4& world = m_transforms[static_cast<u32>(TransformState::World)];
    // 2-D drawing uses the World transform alone, while 3-D uses View times World.
    if (m_renderMode == RenderMode::TwoD) {
        glLoadMatrixf(world.m);
    } else {
        const matrix4x4 modelView = m_transforms[static_cast<u32>(TransformState::View)] * world;
        glLoadMatrixf(modelView.m);
    }
}

void OpenGLVideoDriver::enter2DMode()
{
    // Returns early only when the fixed image states are already in place and no transform has
    // changed since they were set.
    if (m_renderMode == RenderMode::TwoD && !m_transformsChanged && m_fixed2DStates)
        return;
    // Coming from 3-D, the shader renderer is unset and a plain material with depth test and
    // lighting off is applied in full. Storing that material as the last one makes the next
    // material draw compare against what GL holds.
    if (m_renderMode == RenderMode::ThreeD) {
        if (MaterialRenderer* renderer = rendererOf(m_material.type))
            renderer->onUnsetMaterial();
        Material plain;
        plain.zBuffer = DepthTest::Off;
        plain.lighting = false;
        applyBaseStates(plain, plain, true);
        m_lastMaterial = plain;
    } else if (m_renderMode == RenderMode::TwoD && !m_fixed2DStates) {
        // Leaving material drawing: a shader material's programs must not
        // draw the images. It is applied afresh when material drawing resumes.
        if (MaterialRenderer* renderer = rendererOf(m_lastMaterial.type))
            renderer->onUnsetMaterial();
        m_resetRenderStates = true;
    }
    // The image corners are shifted by 0.375 so that a corner at (10, 10) is drawn at (10.375,
    // 10.375).
    load2DProjection();
    matrix4x4 modelView;
    modelView.setTranslation(vector3d(kPixelCentreOffset, kPixelCentreOffset, 0.0f));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
    selectTextureUnit(0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    m_transformsChanged = false;

    // These states are switched off for every image, whatever material was applied before.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_ALPHA_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_BACK);
    m_renderMode = RenderMode::TwoD;
    m_fixed2DStates = true;
}

void OpenGLVideoDriver::prepare2DMode(bool alpha, bool texture, bool alphaChannel)
{
    enter2DMode();
    // The filter and wrap settings apply to the texture that bindImageTexture left on unit 0. They
    // stay on that texture object, and applyBaseStates sets filters again whenever a material uses
    // it.
    if (texture) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // With the alpha channel, colour is the texture times the vertex colour. Alpha is the
        // texture's alpha times the tint's when the tint is translucent, otherwise the texture's
        // alpha alone.
        if (alphaChannel) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alpha ? GL_MODULATE : GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
        } else if (alpha) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
            glDisable(GL_ALPHA_TEST);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
        } else {
            // An opaque image without an alpha channel is drawn without blending, with its texture
            // modulated by the vertex colour.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
        }
    } else {
        // Untextured 2-D drawing takes its alpha from the vertex colour and blends only when that
        // colour is translucent.
        if (alpha) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_ALPHA_TEST);
    }
    // These states are not the current material's: it is applied afresh
    // when material drawing resumes.
    m_resetRenderStates = true;
}

void OpenGLVideoDriver::setTransform(TransformState state, const matrix4x4& matrix)
{
    const u32 index = static_cast<u32>(state);
    // Values past the last transform state are ignored.
    if (index >= kTransformStateCount)
        return;
    m_transforms[index] = matrix;
    m_transformsChanged = true;
    switch (state) {
    case TransformState::View:
    case TransformState::World:
        loadModelView();
        // GL transforms clip planes by the model-view matrix current when glClipPlane is called.
        // The enabled planes are therefore uploaded again under the new matrix.
        uploadClipEquations();
        break;
    case TransformState::Projection: {
        matrix4x4 projection = matrix;
        projection[12] = -projection[12];
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        break;
    }
    default:
        // Texture states map to units counted from TransformState::Texture0. setTextureTransform
        // ignores units the context does not offer.
        setTextureTransform(index - static_cast<u32>(TransformState::Texture0), matrix);
        break;
    }
}

void OpenGLVideoDriver::setTextureTransform(u32 unit, const matrix4x4& matrix)
{
    // Units beyond the implementation's count are ignored, and so are all units above 0 without
    // multitexturing.
    if (unit >= m_extensions.getMaxTextureUnits() || (unit > 0 && !isMultiTexture()))
        return;
    selectTextureUnit(unit);
    glMatrixMode(GL_TEXTURE);
    // The render-target test uses the layer texture of the material set at this moment, so the
    // material must be set before its texture transforms.
    const Texture* texture = layerTexture(m_material, unit);
    const bool renderTarget = texture && texture->isRenderTarget();
    // An identity matrix on a render target still loads the flip, so its rows come out top down.
    if (matrix.isIdentity()) {
        if (renderTarget)
            glLoadMatrixf(m_renderTargetFlip.m);
        else
            glLoadIdentity();
    } else {
        // The 2-D texture transform: the translation comes from elements 8 and 9.
        matrix4x4 layout;
        layout[0] = matrix[0];
        layout[1] = matrix[1];
        layout[4] = matrix[4];
        layout[5] = matrix[5];
        layout[12] = matrix[8];
        layout[13] = matrix[9];
        glLoadMatrixf(layout.m);
        // glMultMatrixf multiplies on the right, so the flip applies to the coordinates before the
        // material's matrix does.
        if (renderTarget)
            glMultMatrixf(m_renderTargetFlip.m);
    }
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLVideoDriver::setMaterial(const Material& material)
{
    // Only stored: GL sees the material at the next draw, through applyMaterial.
    m_material = material;
}

bool OpenGLVideoDriver::setActiveTexture(u32 unit, const Texture* texture)
{
    // Units past the implementation's count or the driver's cache give false, and nothing is
    // bound.
    if (unit >= m_extensions.getMaxTextureUnits() || unit >= kTextureUnits)
        return false;
    // The cache compares pointers, and a texture that is already bound costs no GL call.
    if (m_currentTexture[unit] == texture)
        return true;
    selectTextureUnit(unit);
    m_currentTexture[unit] = texture;
    if (!texture) {
        glDisable(GL_TEXTURE_2D);
        return true;
    }
    // A texture from another driver is refused, its unit is emptied, and the error is logged.
    const auto* own =
        texture->getDriverType() == DriverType::OpenGL ? dynamic_cast<const OpenGLTexture*>(texture) : nullptr;
    if (!own) {
        glDisable(GL_TEXTURE_2D);
        m_currentTexture[unit] = nullptr;
        getLogger()->log("Fatal Error: Tried to set a texture not owned by this driver.", LogLevel::ERR);
        return false;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, own->getGlName());
    return true;
}

// Without multitexturing every call works on unit 0, and no unit is selected.
void OpenGLVideoDriver::selectTextureUnit(u32 unit)
{
    if (isMultiTexture())
        m_extensions.entry().activeTexture(GL_TEXTURE0 + unit);
}

void OpenGLVideoDriver::disableTextures(u32 fromUnit)
{
    // Only units holding a texture are touched. The unit left active is the last one emptied,
    // which is why bindImageTexture selects unit 0 again.
    for (u32 unit = fromUnit; unit < kTextureUnits; ++unit) {
        if (!m_currentTexture[unit])
            continue;
        selectTextureUnit(unit);
        m_currentTexture[unit] = nullptr;
        glDisable(GL_TEXTURE_2D);
    }
}

void OpenGLVideoDriver::forgetTexture(const Texture* texture)
{
    if (!texture)
        return;
    // Every cache entry pointing at the texture is emptied. A later texture at the same address
    // would otherwise match the pointer comparison and never be bound.
    for (const Texture*& current : m_currentTexture)
        if (current == texture)
            current = nullptr;
    if (texture == m_renderTargetTexture) {
        // Its framebuffer is gone with it: GL draws to the screen again.
        m_renderTargetTexture = nullptr;
        m_renderTargetSize = size2du();
        m_currentTarget = RenderTargetKind::Screen;
        glViewport(0, 0, static_cast<GLsizei>(m_screenSize.width), static_cast<GLsizei>(m_screenSize.height));
        m_transformsChanged = true;
        m_resetRenderStates = true;
    }
}

void OpenGLVideoDriver::applyBaseStates(const Material& material, const Material& last, bool reset)
{
    // Each group of states below is sent only on reset or when its fields differ from the last
    // material.
    if (reset || material.colorMaterial != last.colorMaterial) {
        if (material.colorMaterial == ColorMaterialMode::None) {
            glDisable(GL_COLOR_MATERIAL);
        } else {
            glEnable(GL_COLOR_MATERIAL);
            glColorMaterial(GL_FRONT_AND_BACK, colorMaterialMode(material.colorMaterial));
        }
    }

    if (reset || material.ambientColor != last.ambientColor || material.diffuseColor != last.diffuseColor ||
        material.emissiveColor != last.emissiveColor || material.colorMaterial != last.colorMaterial) {
        // The parameter that colour material tracks comes from the vertex colours, so the material
        // colour is loaded only for the others. With Diffuse, for example, ambient and emissive
        // come from the material and diffuse from the vertices.
        const u8 mode = material.colorMaterial;
        if (mode != ColorMaterialMode::Ambient && mode != ColorMaterialMode::DiffuseAndAmbient)
            materialColor(GL_AMBIENT, material.ambientColor);
        if (mode != ColorMaterialMode::Diffuse && mode != ColorMaterialMode::DiffuseAndAmbient)
            materialColor(GL_DIFFUSE, material.diffuseColor);
        if (mode != ColorMaterialMode::Emissive)
            materialColor(GL_EMISSION, material.emissiveColor);
    }

    if (reset || material.specularColor != last.specularColor || material.shininess != last.shininess ||
        material.colorMaterial != last.colorMaterial) {
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
        const bool separate = m_extensions.hasExtension(GlExtension::ExtSeparateSpecularColor);
        // Zero shininess, or specular colour taken from the vertices, gives black material
        // specular. The light model then goes back to a single colour where the extension exists.
        if (material.shininess != 0.0f && material.colorMaterial != ColorMaterialMode::Specular) {
            materialColor(GL_SPECULAR, material.specularColor);
            if (separate)
                glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        } else {
            const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
            if (separate)
                glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
        }
    }

    // Filters go onto the bound textures on every call: a texture may be
    // bound with another material's filters in between.
    const u32 filteredLayers = isMultiTexture() ? kTextureUnits : 1;
    // Filters go only to layers that have a texture, and only on the units multitexturing allows.
    for (u32 layer = 0; layer < filteredLayers && layer < material.getUsedLayerCount(); ++layer) {
        const Texture* texture = layerTexture(material, layer);
        if (!texture)
            continue;
        const MaterialLayer& settings = material.layers[layer];
        selectTextureUnit(layer);
        const bool linear = settings.bilinearFilter || settings.trilinearFilter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // With mip-maps, trilinear uses linear filtering between levels, bilinear takes the
        // nearest level, and neither takes the nearest texel from the nearest level.
        if (texture->hasMipMaps())
            minFilter = settings.trilinearFilter  ? GL_LINEAR_MIPMAP_LINEAR
                        : settings.bilinearFilter ? GL_LINEAR_MIPMAP_NEAREST
                                                  : GL_NEAREST_MIPMAP_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        if (m_extensions.hasExtension(GlExtension::ExtTextureFilterAnisotropic)) {
            // An anisotropy of 0 counts as 1, and larger values are capped at the implementation's
            // maximum. A request of 16 against a maximum of 8 gives 8, and a maximum of 0 still
            // sends 1.0.
            const u8 wanted = settings.anisotropicFilter ? settings.anisotropicFilter : 1;
            const u8 anisotropy = wanted < m_extensions.getMaxAnisotropy() ? wanted : m_extensions.getMaxAnisotropy();
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy ? anisotropy : 1.0f);
        }
    }

    // Wireframe takes precedence over point cloud when both are set.
    if (reset || material.wireframe != last.wireframe || material.pointCloud != last.pointCloud)
        glPolygonMode(GL_FRONT_AND_BACK, material.wireframe ? GL_LINE : material.pointCloud ? GL_POINT : GL_FILL);
    if (reset || material.gouraudShading != last.gouraudShading)
        glShadeModel(material.gouraudShading ? GL_SMOOTH : GL_FLAT);
    if (reset || material.lighting != last.lighting)
        enable(GL_LIGHTING, material.lighting);
    if (reset || material.zBuffer != last.zBuffer) {
        if (material.zBuffer == DepthTest::Off) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(depthFunction(material.zBuffer));
        }
    }
    if (reset || material.zWriteEnable != last.zWriteEnable)
        glDepthMask(material.zWriteEnable ? GL_TRUE : GL_FALSE);
    if (reset || material.backfaceCulling != last.backfaceCulling)
        enable(GL_CULL_FACE, material.backfaceCulling);
    if (reset || material.fogEnable != last.fogEnable)
        enable(GL_FOG, material.fogEnable);
    if (reset || material.normalizeNormals != last.normalizeNormals)
        enable(GL_NORMALIZE, material.normalizeNormals);
    if (reset || material.colorMask != last.colorMask)
        glColorMask((material.colorMask & ColorMaskBit::Red) != 0, (material.colorMask & ColorMaskBit::Green) != 0,
                    (material.colorMask & ColorMaskBit::Blue) != 0, (material.colorMask & ColorMaskBit::Alpha) != 0);
    if (reset || material.thickness != last.thickness) {
        glPointSize(material.thickness);
        glLineWidth(material.thickness);
    }

    if (reset || material.antiAliasing != last.antiAliasing) {
        const u8 mode = material.antiAliasing;
        if (m_extensions.hasExtension(GlExtension::ArbMultisample)) {
            // Alpha to coverage is switched off only when the last material had it. A reset with a
            // last material without it leaves GL as it was.
            if (mode & AntiAliasingMode::AlphaToCoverage)
                glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB);
            else if (last.antiAliasing & AntiAliasingMode::AlphaToCoverage)
                glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB);
            // Multisampling follows the material only on devices created with at least two
            // samples. On others it stays off.
            if (m_antiAlias >= 2 && (mode & (AntiAliasingMode::MultiSample | AntiAliasingMode::MultiSampleSimple))) {
                glEnable(GL_MULTISAMPLE_ARB);
                if (m_extensions.hasExtension(GlExtension::NvMultisampleFilterHint))
                    glHint(GL_MULTISAMPLE_FILTER_HINT_NV, GL_NICEST);
            } else {
                glDisable(GL_MULTISAMPLE_ARB);
            }
        }
        if (m_antiAlias >= 2) {
            enable(GL_LINE_SMOOTH, (mode & AntiAliasingMode::LineSmooth) != 0);
            enable(GL_POINT_SMOOTH, (mode & AntiAliasingMode::PointSmooth) != 0);
        }
    }

    // Wrap modes go to every unit multitexturing offers, up to the material's layer count, whether
    // a texture is bound there or not.
    const u32 wrappedUnits = isMultiTexture() ? m_extensions.getMaxTextureUnits() : 1;
    const u16 version = m_extensions.getVersion();
    for (u32 unit = 0; unit < wrappedUnits && unit < kMaxMaterialLayers; ++unit) {
        GLint mode = GL_REPEAT;
        switch (material.layers[unit].wrapMode) {
        case TextureWrap::Clamp:
            mode = GL_CLAMP;
            break;
        case TextureWrap::ClampToEdge:
            // Clamp to edge needs GL 1.2 or the SGIS extension, and falls back to plain clamp
            // otherwise.
            mode = version >= GlVersion::V1_2 || m_extensions.hasExtension(GlExtension::SgisTextureEdgeClamp)
                       ? GL_CLAMP_TO_EDGE
                       : GL_CLAMP;
            break;
        case TextureWrap::ClampToBorder:
            // Clamp to border needs a version above 1.2 or one of the two extensions, and falls
            // back to plain clamp.
            mode = version > GlVersion::V1_2 || m_extensions.hasExtension(GlExtension::ArbTextureBorderClamp) ||
                           m_extensions.hasExtension(GlExtension::SgisTextureBorderClamp)
                       ? GL_CLAMP_TO_BORDER
                       : GL_CLAMP;
            break;
        case TextureWrap::MirroredRepeat:
            // Mirrored repeat needs GL 1.4 or the ARB extension, and falls back to repeat.
            mode = version >= GlVersion::V1_4 || m_extensions.hasExtension(GlExtension::ArbTextureMirroredRepeat)
                       ? GL_MIRRORED_REPEAT
                       : GL_REPEAT;
            break;
        default:
            break;
        }
        selectTextureUnit(unit);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    }
    // Leaves unit 0 selected, which the drawing code after it expects.
    selectTextureUnit(0);
}

Texture* OpenGLVideoDriver::createTextureFromImage(Image* image)
{
    // A null image gives no texture.
    return image ? new OpenGLTexture(image, this) : nullptr;
}

Texture* OpenGLVideoDriver::createRenderTarget(const size2du& size, u32 formatCode)
{
    // Render targets have no mip-maps, whatever the flags say.
    const bool mipMaps = getTextureFlag(TextureCreationFlag::CreateMipMaps);
    setTextureFlag(TextureCreationFlag::CreateMipMaps, false);
    Texture* result = nullptr;
    // With framebuffer objects, the target gets its own colour and depth textures.
    if (hasFeature(VideoFeature::FrameBufferObject)) {
        auto* color = new OpenGLFBOTexture(size, this, formatCode);
        auto* depth = new OpenGLFBODepthTexture(size, this, false);
        // On success the colour texture holds its own reference to the depth texture. On failure
        // the colour texture is released, and the result stays null.
        if (attachDepthTexture(depth, color)) {
            result = color;
        } else {
            color->release();
        }
        // This reference is the local one only, so the depth texture lives on only inside a colour
        // texture that attached it.
        depth->release();
    } else {
        // Without framebuffer objects the texture is filled from the frame buffer, so it cannot be
        // larger than the screen.
        const size2du& screen = getScreenSize();
        size2du cut(size.width < screen.width ? size.width : screen.width,
                    size.height < screen.height ? size.height : screen.height);
        const auto isPowerOfTwo = [](u32 value) { return value != 0 && (value & (value - 1)) == 0; };
        // When both requested sides are powers of two, the cut size is rounded down to powers of
        // two. Asking for 1024 x 1024 on an 800 x 600 screen gives 800 x 600 and then 512 x 512,
        // while 300 x 200 stays 300 x 200.
        if (isPowerOfTwo(size.width) && isPowerOfTwo(size.height)) {
            const auto floorPowerOfTwo = [](u32 value) {
                u32 power = 1;
                // Doubling stops at 2^31 so power * 2 cannot overflow. A value of 0 gives 0.
                while (power * 2 <= value && power < (1u << 31))
                    power *= 2;
                return value ? power : 0u;
            };
            cut = size2du(floorPowerOfTwo(cut.width), floorPowerOfTwo(cut.height));
        }
        // The render-target flag set on it later makes unbinding copy the frame buffer into it,
        // and makes setTextureTransform load the row flip.
        if (Texture* texture = addTexture(cut, ColorFormat::A8R8G8B8)) {
            static_cast<OpenGLTexture*>(texture)->setIsRenderTarget(true);
            result = texture;
        }
    }
    // The caller's mip-map flag comes back on every path, including the failures.
    setTextureFlag(TextureCreationFlag::CreateMipMaps, mipMaps);
    return result;
}

bool OpenGLVideoDriver::setRenderTarget(Texture* texture, bool clearBackBuffer, bool clearZBuffer, color clearColor)
{
    // A texture from another driver is refused before any state changes.
    if (texture && texture->getDriverType() != DriverType::OpenGL) {
        getLogger()->log("Fatal Error: Tried to set a texture not owned by this driver.", LogLevel::ERR);
        return false;
    }
    // Unit 0 is emptied first, so the texture about to be drawn into is not left bound as a
    // source.
    setActiveTexture(0, nullptr);
    m_resetRenderStates = true;
    // Unbinding the previous target comes first. For a plain texture this copies the frame buffer
    // into it.
    if (m_renderTargetTexture)
        m_renderTargetTexture->unbindRenderTarget();

    // The viewport takes the texture's size before binding, and m_renderTargetSize makes the 2-D
    // projection and scissor use that size too.
    if (texture) {
        const size2du& size = texture->getSize();
        glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
        m_renderTargetTexture = texture;
        texture->bindRenderTarget();
        m_renderTargetSize = size;
        m_currentTarget = RenderTargetKind::Texture;
    } else {
        glViewport(0, 0, static_cast<GLsizei>(m_screenSize.width), static_cast<GLsizei>(m_screenSize.height));
        m_renderTargetTexture = nullptr;
        m_renderTargetSize = size2du();
        m_currentTarget = RenderTargetKind::Screen;
    }
    // The 2-D projection follows the target's size.
    m_transformsChanged = true;
    // The clear happens after the switch, so it hits the new target.
    clearBuffers(clearBackBuffer, clearZBuffer, false, clearColor);
    return true;
}

bool OpenGLVideoDriver::setRenderTarget(u32 kind, bool clearBackBuffer, bool clearZBuffer, color clearColor)
{
    // Changing kind first goes back to the screen, without clearing.
    if (kind != m_currentTarget)
        setRenderTarget(nullptr, false, false, color(0u));
    // Texture targets need the texture itself. After the switch above, the screen is current when
    // this returns false.
    if (kind == RenderTargetKind::Texture) {
        getLogger()->log(
            "Fatal Error: For render textures call setRenderTarget with the actual texture as first parameter.",
            LogLevel::ERR);
        return false;
    }
    bool selected = false;
    // Auxiliary buffers are counted from AuxBuffer0. Index 2 with four buffers draws into GL_AUX2.
    if (kind >= RenderTargetKind::AuxBuffer0 && kind - RenderTargetKind::AuxBuffer0 < m_extensions.getMaxAuxBuffers()) {
        glDrawBuffer(GL_AUX0 + (kind - RenderTargetKind::AuxBuffer0));
        selected = true;
    } else {
        // Anything else draws to the screen's draw buffer. Only Screen counts as selected, so an
        // aux index past the count leaves the screen buffer drawn to and returns false.
        glDrawBuffer(m_doubleBuffered ? GL_BACK_LEFT : GL_FRONT_LEFT);
        selected = kind == RenderTargetKind::Screen;
    }
    if (!selected)
        return false;
    m_currentTarget = kind;
    clearBuffers(clearBackBuffer, clearZBuffer, false, clearColor);
    return true;
}

const size2du& OpenGLVideoDriver::getRenderTargetSize() const
{
    // Zero width marks the screen as target, and its size is used.
    return m_renderTargetSize.width != 0 ? m_renderTargetSize : m_screenSize;
}

void OpenGLVideoDriver::setViewport(const rectInt& area)
{
    const size2du& target = getRenderTargetSize();
    const s32 width = static_cast<s32>(target.width);
    const s32 height = static_cast<s32>(target.height);
    rectInt clipped = area;
    // The area is clamped to the target, with each edge pulled back into 0..width and 0..height.
    clipped.x0 = clipped.x0 < 0 ? 0 : clipped.x0;
    clipped.y0 = clipped.y0 < 0 ? 0 : clipped.y0;
    clipped.x1 = clipped.x1 > width ? width : clipped.x1;
    clipped.y1 = clipped.y1 > height ? height : clipped.y1;
    // Edges that crossed each other collapse to an empty area.
    if (clipped.x0 > clipped.x1)
        clipped.x0 = clipped.x1;
    if (clipped.y0 > clipped.y1)
        clipped.y0 = clipped.y1;
    // GL counts rows from the bottom. On a 600-row target the area (0, 100, 400, 300) becomes
    // glViewport(0, 300, 400, 200).
    if (clipped.getWidth() > 0 && clipped.getHeight() > 0)
        glViewport(clipped.x0, height - clipped.y1, clipped.getWidth(), clipped.getHeight());
    // An empty area leaves GL's viewport as it was but is still stored.
    m_viewport = clipped;
}

void OpenGLVideoDriver::onResize(const size2du& size)
{
    NullVideoDriver::onResize(size);
    // The viewport follows the new size, and the 2-D projection is rebuilt on the next 2-D draw.
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    m_transformsChanged = true;
}

void OpenGLVideoDriver::drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                                       VertexType vertexType, IndexType indexType, PrimitiveType primitiveType)
{
    // Nothing is drawn for zero counts, missing vertices, or a count checkPrimitiveCount rejects.
    if (primitiveCount == 0 || vertexCount == 0 || !vertices || !checkPrimitiveCount(primitiveCount))
        return;
    // Unknown vertex types have size 0 and are not drawn.
    const u32 stride = vertexSize(vertexType);
    if (stride == 0)
        return;
    // The base class sees the call only after the checks above pass.
    NullVideoDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, indexType,
                                    primitiveType);

    // GL reads colours as bytes red, green, blue, alpha; ours are 0xAARRGGBB words.
    const VertexLayout layout = layoutOf(vertexType);
    const u8* base = static_cast<const u8*>(vertices);
    // The colour buffer only grows and is reused, so its size is at least four bytes per vertex of
    // the largest call.
    if (m_colorBuffer.size() < static_cast<std::size_t>(vertexCount) * 4)
        m_colorBuffer.resize(static_cast<std::size_t>(vertexCount) * 4);
    u8* colors = m_colorBuffer.data();
    for (u32 i = 0; i < vertexCount; ++i, colors += 4) {
        u32 packed;
        std::memcpy(&packed, base + static_cast<std::size_t>(i) * stride + layout.color, sizeof packed);
        // 0x80FF4020 becomes the bytes FF, 40, 20, 80: red, green, blue, then alpha.
        colors[0] = static_cast<u8>(packed >> 16);
        colors[1] = static_cast<u8>(packed >> 8);
        colors[2] = static_cast<u8>(packed);
        colors[3] = static_cast<u8>(packed >> 24);
    }

    // Mode preparation comes after the colours are converted but before any array pointer is set.
    if (m_renderMode == RenderMode::TwoD)
        prepare2DMaterialMode();
    else if (m_renderMode == RenderMode::ThreeD)
        prepare3DMode();

    const GlEntryPoints& gl = m_extensions.entry();
    const bool multiTexture = isMultiTexture();
    if (multiTexture)
        gl.clientActiveTexture(GL_TEXTURE0);
    // Points use neither texture coordinates nor normals, so those arrays stay off for them.
    const bool points = primitiveType == PrimitiveType::Points || primitiveType == PrimitiveType::PointSprites;
    const bool normals = vertexType == VertexType::Normal || vertexType == VertexType::NormalTwoTCoords ||
                         vertexType == VertexType::Tangents;
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (!points) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (normals)
            glEnableClientState(GL_NORMAL_ARRAY);
    }
    const GLsizei glStride = static_cast<GLsizei>(stride);
    // Stride 0 reads the colour bytes as four tightly packed bytes per vertex. The buffer must
    // stay unchanged until the draw call below.
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colorBuffer.data());
    glVertexPointer(3, GL_FLOAT, glStride, base);
    glTexCoordPointer(2, GL_FLOAT, glStride, base + layout.texCoord);
    if (normals)
        glNormalPointer(GL_FLOAT, glStride, base + layout.normal);

    if (multiTexture) {
        const auto secondCoordinates = [&](u32 unit, GLint size, u32 offset) {
            gl.clientActiveTexture(GL_TEXTURE0 + unit);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(size, GL_FLOAT, glStride, base + offset);
        };
        // Unit 1 receives coordinates only for the layouts below. Standard and Normal vertices
        // share their one set with unit 1, and only while a texture is bound there.
        switch (vertexType) {
        case VertexType::Standard:
        case VertexType::Normal:
            if (m_currentTexture[1])
                secondCoordinates(1, 2, layout.texCoord);
            break;
        case VertexType::TwoTCoords:
            secondCoordinates(1, 2, offsetof(VertexTwoTCoords, texCoord2));
            break;
        case VertexType::NormalTwoTCoords:
            secondCoordinates(1, 2, offsetof(VertexNormalTwoTCoords, texCoord2));
            break;
        // Tangents and binormals go in as three-component texture coordinates on units 1 and 2.
        case VertexType::Tangents:
            secondCoordinates(1, 3, offsetof(VertexTangents, tangent));
            secondCoordinates(2, 3, offsetof(VertexTangents, binormal));
            break;
        }
    }

    if (points) {
        const f32* range = m_extensions.getPointSizeRange();
        f32 size = m_material.thickness;
        // The point size is the material thickness clamped to the implementation's range. A
        // thickness of 0 against a range of 1 to 64 draws at 1.
        size = size < range[0] ? range[0] : size > range[1] ? range[1] : size;
        if (gl.pointParameterfv && gl.pointParameterf) {
            const GLfloat attenuation[3] = {1.0f, 1.0f, 0.0f};
            gl.pointParameterfv(GL_POINT_DISTANCE_ATTENUATION_ARB, attenuation);
            gl.pointParameterf(GL_POINT_SIZE_MAX_ARB, size);
            gl.pointParameterf(GL_POINT_FADE_THRESHOLD_SIZE_ARB, 1.0f);
        }
        glPointSize(size);
    }
    // Point sprites need the extension. Without it they draw as plain points.
    const bool sprites =
        primitiveType == PrimitiveType::PointSprites && m_extensions.hasExtension(GlExtension::ArbPointSprite);
    if (sprites) {
        glEnable(GL_POINT_SPRITE_ARB);
        glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_TRUE);
    }

    const GLenum mode = primitiveMode(primitiveType);
    // The index or vertex count comes from the primitive count and type.
    const GLsizei count = static_cast<GLsizei>(primitiveVertexCount(primitiveType, primitiveCount));
    // With indices, 32-bit or 16-bit elements are used as the index type says. Without indices,
    // the vertices are drawn in order from the first.
    if (indices)
        glDrawElements(mode, count, indexType == IndexType::U32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(mode, 0, count);

    if (sprites) {
        glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_FALSE);
        glDisable(GL_POINT_SPRITE_ARB);
    }
    // Units 2 and 1 are switched off and unit 0 made the client unit again, which the next call
    // expects.
    if (multiTexture) {
        if (vertexType == VertexType::Tangents) {
            gl.clientActiveTexture(GL_TEXTURE2);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        gl.clientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.clientActiveTexture(GL_TEXTURE0);
    }
    // Every array is switched off, including those this call never enabled.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

bool OpenGLVideoDriver::bindImageTexture(Texture* texture)
{
    // Images use unit 0 only, and units above it are emptied.
    disableTextures(1);
    const bool bound = setActiveTexture(0, texture);
    // The image states go to unit 0, whichever unit was emptied last.
    selectTextureUnit(0);
    return bound;
}

// Colours go around the corners as upper-left 0, upper-right 3, lower-right 2 and lower-left 1.
void OpenGLVideoDriver::drawTexturedQuad(const rectInt& destination, const rectInt& source, const size2du& textureSize,
                                         const color colors[4])
{
    // Coordinates over the texture's own size: a padded texture holds its
    // picture in the upper-left part only.
    const f32 width = static_cast<f32>(textureSize.width ? textureSize.width : 1);
    const f32 height = static_cast<f32>(textureSize.height ? textureSize.height : 1);
    // With a texture 256 wide, source x 0..100 becomes u 0..0.390625. A zero texture size counts
    // as 1.
    const f32 u0 = source.x0 / width;
    const f32 v0 = source.y0 / height;
    const f32 u1 = source.x1 / width;
    const f32 v1 = source.y1 / height;
    // Immediate mode: each glTexCoord2f and setColor applies to the glVertex2f after it.
    glBegin(GL_QUADS);
    setColor(colors[0]);
    glTexCoord2f(u0, v0);
    glVertex2f(static_cast<GLfloat>(destination.x0), static_cast<GLfloat>(destination.y0));
    setColor(colors[3]);
    glTexCoord2f(u1, v0);
    glVertex2f(static_cast<GLfloat>(destination.x1), static_cast<GLfloat>(destination.y0));
    setColor(colors[2]);
    glTexCoord2f(u1, v1);
    glVertex2f(static_cast<GLfloat>(destination.x1), static_cast<GLfloat>(destination.y1));
    setColor(colors[1]);
    glTexCoord2f(u0, v1);
    glVertex2f(static_cast<GLfloat>(destination.x0), static_cast<GLfloat>(destination.y1));
    glEnd();
}

void OpenGLVideoDriver::drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip,
                                  color tint, bool useAlphaChannel)
{
    // Inverted source rectangles draw nothing.
    if (!texture || source.x1 < source.x0 || source.y1 < source.y0)
        return;
    rectInt from = source;
    vector2di to = position;
    // The drawn size is the source's. The cuts below shrink it and move the source origin with the
    // destination.
    s32 width = source.getWidth();
    s32 height = source.getHeight();
    // Cuts the destination to area, moving the source origin along.
    const auto cutTo = [&](const rectInt& area) {
        if (to.x < area.x0) {
            const s32 cut = area.x0 - to.x;
            width -= cut;
            from.x0 += cut;
            to.x = area.x0;
        }
        if (to.x + width > area.x1)
            width = area.x1 - to.x;
        if (to.y < area.y0) {
            const s32 cut = area.y0 - to.y;
            height -= cut;
            from.y0 += cut;
            to.y = area.y0;
        }
        if (to.y + height > area.y1)
            height = area.y1 - to.y;
    };
    // Cutting to the clip comes first, then cutting to the target. A position x of -20 with width
    // 100 and clip x0 0 becomes x 0, width 80, and source x0 plus 20.
    if (clip)
        cutTo(*clip);
    const size2du& target = getRenderTargetSize();
    cutTo(rectInt(0, 0, static_cast<s32>(target.width), static_cast<s32>(target.height)));
    // Nothing remains inside the clip and target, so nothing is drawn.
    if (width <= 0 || height <= 0)
        return;

    // A texture from another driver fails to bind, and nothing is drawn.
    if (!bindImageTexture(texture))
        return;
    // Blending follows the tint's alpha. This form cuts the geometry itself and uses no scissor.
    prepare2DMode(needsAlpha(tint), true, useAlphaChannel);
    const color colors[4] = {tint, tint, tint, tint};
    drawTexturedQuad(rectInt(to.x, to.y, to.x + width, to.y + height),
                     rectInt(from.x0, from.y0, from.x0 + width, from.y0 + height), texture->getSize(), colors);
}

void OpenGLVideoDriver::drawImage(Texture* texture, const rectInt& destination, const rectInt& source,
                                  const rectInt* clip, const color* colors, bool useAlphaChannel)
{
    if (!texture)
        return;
    // Without colours every corner is opaque white.
    const color white(0xFFFFFFFFu);
    const color corners[4] = {colors ? colors[0] : white, colors ? colors[1] : white, colors ? colors[2] : white,
                              colors ? colors[3] : white};
    // Blending is on if any corner's alpha is below 255.
    const bool alpha =
        needsAlpha(corners[0]) || needsAlpha(corners[1]) || needsAlpha(corners[2]) || needsAlpha(corners[3]);
    // An inverted clip rectangle draws nothing.
    if (clip && (clip->x1 < clip->x0 || clip->y1 < clip->y0))
        return;
    if (!bindImageTexture(texture))
        return;
    prepare2DMode(alpha, true, useAlphaChannel);
    // This form clips with the scissor instead of cutting the geometry, so the image may be
    // stretched.
    beginClip(clip);
    drawTexturedQuad(destination, source, texture->getSize(), corners);
    endClip(clip);
}

void OpenGLVideoDriver::draw2DImageBatch(Texture* texture, vector2di position, const array<rectInt>& sourceRects,
                                         const array<s32>& indices, const rectInt* clip, color tint,
                                         bool useAlphaChannel)
{
    if (!texture)
        return;
    if (clip && (clip->x1 < clip->x0 || clip->y1 < clip->y0))
        return;
    if (!bindImageTexture(texture))
        return;
    prepare2DMode(needsAlpha(tint), true, useAlphaChannel);
    beginClip(clip);
    const color colors[4] = {tint, tint, tint, tint};
    // Images go left to right from position, with x advancing by each one's width and y unchanged.
    for (const s32 index : indices) {
        // Indices outside sourceRects are skipped.
        if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
            continue;
        const rectInt& source = sourceRects[static_cast<u32>(index)];
        // An inverted source rectangle ends the whole batch, not just that image.
        if (source.x1 < source.x0 || source.y1 < source.y0)
            break;
        drawTexturedQuad(
            rectInt(position.x, position.y, position.x + source.getWidth(), position.y + source.getHeight()), source,
            texture->getSize(), colors);
        position.x += source.getWidth();
    }
    endClip(clip);
}

void OpenGLVideoDriver::drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft,
                                      color lowerRight, const rectInt* clip)
{
    // The clip cuts the rectangle's geometry. An empty result draws nothing.
    const rectInt shape = clippedShape(area, clip);
    if (shape.isEmpty())
        return;
    // Rectangles go through material 2-D mode, so the current material's blending and depth states
    // apply. Textures are switched off after it.
    prepare2DMaterialMode();
    disableTextures(0);
    // Corners go upper-left, upper-right, lower-right, lower-left, each with its own colour.
    glBegin(GL_QUADS);
    setColor(upperLeft);
    glVertex2f(static_cast<GLfloat>(shape.x0), static_cast<GLfloat>(shape.y0));
    setColor(upperRight);
    glVertex2f(static_cast<GLfloat>(shape.x1), static_cast<GLfloat>(shape.y0));
    setColor(lowerRight);
    glVertex2f(static_cast<GLfloat>(shape.x1), static_cast<GLfloat>(shape.y1));
    setColor(lowerLeft);
    glVertex2f(static_cast<GLfloat>(shape.x0), static_cast<GLfloat>(shape.y1));
    glEnd();
    // The material's textures come back when it is applied again.
    m_resetRenderStates = true;
}

void OpenGLVideoDriver::drawRectangle(color fill, const rectInt& area, const rectInt* clip)
{
    const rectInt shape = clippedShape(area, clip);
    if (shape.isEmpty())
        return;
    prepare2DMaterialMode();
    disableTextures(0);
    setColor(fill);
    // One fill colour for the whole rectangle, drawn with glRectf.
    glRectf(static_cast<GLfloat>(shape.x0), static_cast<GLfloat>(shape.y0), static_cast<GLfloat>(shape.x1),
            static_cast<GLfloat>(shape.y1));
    m_resetRenderStates = true;
}

void OpenGLVideoDriver::drawLine(const vector2d& start, const vector2d& end, color lineColor)
{
    // Lines use material 2-D mode and the World transform, with no half-pixel shift.
    prepare2DMaterialMode();
    disableTextures(0);
    glBegin(GL_LINES);
    setColor(lineColor);
    glVertex2f(start.x, start.y);
    glVertex2f(end.x, end.y);
    glEnd();
    m_resetRenderStates = true;
}

void OpenGLVideoDriver::drawPixel(u32 x, u32 y, color pixelColor)
{
    const size2du& target = getRenderTargetSize();
    if (x > target.width || y > target.height)
        return;
    // Like the other untextured 2-D draws, this empties every unit and sets the reset flag, so the
    // material's textures return on its next draw.
    prepare2DMaterialMode();
    disableTextures(0);
    glBegin(GL_POINTS);
    setColor(pixelColor);
    // At the pixel's centre: a point on its corner lights the pixel above.
    glVertex2f(static_cast<GLfloat>(x) + kPixelCentre, static_cast<GLfloat>(y) + kPixelCentre);
    glEnd();
    m_resetRenderStates = true;
}

void OpenGLVideoDriver::drawShadowVolume(const vector3d* triangles, u32 vertexCount, bool zFail)
{
    // Without a stencil buffer, shadow volumes draw nothing.
    if (!triangles || vertexCount == 0 || !m_extensions.hasStencilBuffer())
        return;
    // In 3-D the shader renderer is unset, and the material is applied afresh on the next draw.
    if (m_renderMode == RenderMode::ThreeD) {
        if (MaterialRenderer* renderer = rendererOf(m_material.type))
            renderer->onUnsetMaterial();
        m_resetRenderStates = true;
    }
    // Every state changed below is in these pushed groups, so glPopAttrib restores them all.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthFunc(GL_LEQUAL);
    // Depth and colour writes are off, so only the stencil buffer changes.
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    // Polygon offset pushes the volume's faces slightly back in depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 1.0f);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(vector3d), triangles);
    glStencilMask(~0u);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glEnable(GL_CULL_FACE);
    // Wrapping counters are used when the extension exists. Otherwise the stencil counts saturate
    // at their limits.
    const bool wrap = m_extensions.hasExtension(GlExtension::ExtStencilWrap);
    const GLenum increment = wrap ? GL_INCR_WRAP_EXT : GL_INCR;
    const GLenum decrement = wrap ? GL_DECR_WRAP_EXT : GL_DECR;
    const GLsizei count = static_cast<GLsizei>(vertexCount);
    // Z-fail counts where the depth test fails: back faces add 1 and front faces take 1 away.
    if (zFail) {
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, increment, GL_KEEP);
        glDrawArrays(GL_TRIANGLES, 0, count);
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, decrement, GL_KEEP);
        glDrawArrays(GL_TRIANGLES, 0, count);
    } else {
        // Z-pass counts where the depth test passes: front faces add 1 and back faces take 1 away.
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, GL_KEEP, increment);
        glDrawArrays(GL_TRIANGLES, 0, count);
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_KEEP, decrement);
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void OpenGLVideoDriver::drawShadowOverlay(bool clearStencil, color upperLeft, color upperRight, color lowerLeft,
                                          color lowerRight)
{
    // Without a stencil buffer there are no shadow counts to draw over.
    if (!m_extensions.hasStencilBuffer())
        return;
    disableTextures(0);
    // The pushed groups cover every state set below, including the current colour.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_FOG_BIT |
                 GL_LIGHTING_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    // Only pixels with a non-zero stencil count are darkened, blended by the corner colours'
    // alpha.
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    // The model-view is replaced with identity for the quad and restored after it, and the
    // projection is left as it is.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    setColor(upperLeft);
    glVertex3f(-kShadowOverlayExtent, kShadowOverlayExtent, kShadowOverlayDepth);
    setColor(upperRight);
    glVertex3f(kShadowOverlayExtent, kShadowOverlayExtent, kShadowOverlayDepth);
    setColor(lowerRight);
    glVertex3f(kShadowOverlayExtent, -kShadowOverlayExtent, kShadowOverlayDepth);
    setColor(lowerLeft);
    glVertex3f(-kShadowOverlayExtent, -kShadowOverlayExtent, kShadowOverlayDepth);
    glEnd();
    glPopMatrix();

    // Clearing after the overlay resets the counts for the next shadow pass. It happens before the
    // pop, so it uses the stencil mask set for the overlay.
    if (clearStencil)
        glClear(GL_STENCIL_BUFFER_BIT);
    glPopAttrib();
    // The material is applied afresh on the next draw, because the pushed states may differ from
    // what m_lastMaterial says.
    m_resetRenderStates = true;
}

void OpenGLVideoDriver::setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog,
                               bool rangeFog)
{
    NullVideoDriver::setFog(fogColor, fogType, start, end, density, pixelFog, rangeFog);
    // A non-zero fog type gives linear fog from start to end, and 0 gives exponential fog with
    // density. Only the parameters of the chosen type are sent.
    glFogi(GL_FOG_MODE, fogType != 0 ? GL_LINEAR : GL_EXP);
    // Where fog coordinates exist, fog follows the fragment's depth.
    if (m_extensions.hasExtension(GlExtension::ExtFogCoord))
        glFogi(GL_FOG_COORDINATE_SOURCE, GL_FRAGMENT_DEPTH);
    if (fogType != 0) {
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
    } else {
        glFogf(GL_FOG_DENSITY, density);
    }
    // Pixel fog asks for the nicest fog and otherwise the fastest.
    glHint(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);
    const GLfloat data[4] = {fogColor.getRed() / 255.0f, fogColor.getGreen() / 255.0f, fogColor.getBlue() / 255.0f,
                             fogColor.getAlpha() / 255.0f};
    glFogfv(GL_FOG_COLOR, data);
}

void OpenGLVideoDriver::clearLights()
{
    // Only records that hold a GL light switch one off.
    for (const LightRecord& record : m_lightRecords)
        if (record.hardwareLight >= 0)
            glDisable(GL_LIGHT0 + static_cast<GLenum>(record.hardwareLight));
    m_lightRecords.clear();
    NullVideoDriver::clearLights();
}

s32 OpenGLVideoDriver::addLight(const Light& light)
{
    NullVideoDriver::addLight(light);
    // The light is recorded as enabled and waiting, with no GL light yet. Its index, returned
    // below, is its place in m_lightRecords.
    m_lightRecords.push_back({light, -1, true});
    const u32 index = m_lightRecords.size() - 1;
    // When every GL light is in use, the record keeps waiting. enableLight hands it the next light
    // freed.
    assignHardwareLight(index);
    return static_cast<s32>(index);
}

u32 OpenGLVideoDriver::getMaxLights() const
{
    // The count comes from the implementation, through the extensions.
    return m_extensions.getMaxLights();
}

void OpenGLVideoDriver::assignHardwareLight(u32 index)
{
    // GL transforms light positions by the model-view current when they are set, so World is reset
    // to identity first. World stays identity afterwards.
    setTransform(TransformState::World, matrix4x4());
    s32 free = -1;
    // The first GL light that is switched off is taken. If none is free the record stays
    // unassigned.
    for (u32 i = 0; i < m_extensions.getMaxLights(); ++i) {
        if (!glIsEnabled(GL_LIGHT0 + i)) {
            free = static_cast<s32>(i);
            break;
        }
    }
    if (free < 0)
        return;
    LightRecord& record = m_lightRecords[index];
    record.hardwareLight = free;
    const Light& light = record.light;
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(free);
    // Spot lights get a position with w = 1, a direction, and a cutoff and exponent from the
    // light.
    switch (light.type) {
    case LightType::Spot: {
        const GLfloat direction[4] = {light.direction.x, light.direction.y, light.direction.z, 0.0f};
        const GLfloat position[4] = {light.position.x, light.position.y, light.position.z, 1.0f};
        glLightfv(id, GL_SPOT_DIRECTION, direction);
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_EXPONENT, light.falloff);
        glLightf(id, GL_SPOT_CUTOFF, light.outerCone);
        break;
    }
    // A directional light is a position with w = 0 that points toward the light, so the direction
    // is negated. A cutoff of 180 means no cone.
    case LightType::Directional: {
        const GLfloat position[4] = {-light.direction.x, -light.direction.y, -light.direction.z, 0.0f};
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    }
    // Point lights and any other type get w = 1 and no cone.
    default: {
        const GLfloat position[4] = {light.position.x, light.position.y, light.position.z, 1.0f};
        glLightfv(id, GL_POSITION, position);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        break;
    }
    }
    loadColor(id, GL_DIFFUSE, light.diffuse);
    loadColor(id, GL_SPECULAR, light.specular);
    loadColor(id, GL_AMBIENT, light.ambient);
    // Attenuation x, y and z become the constant, linear and quadratic factors.
    glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation.x);
    glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation.y);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation.z);
    glEnable(id);
}

void OpenGLVideoDriver::enableLight(u32 index, bool enabled)
{
    // Unknown indices are ignored.
    if (index >= m_lightRecords.size())
        return;
    LightRecord& record = m_lightRecords[index];
    record.enabled = enabled;
    // Enabling a waiting light tries to find it a GL light. If none is free it keeps waiting.
    if (enabled) {
        if (record.hardwareLight < 0)
            assignHardwareLight(index);
        return;
    }
    // A disabled light without a GL light needs no GL change.
    if (record.hardwareLight < 0)
        return;
    glDisable(GL_LIGHT0 + static_cast<GLenum>(record.hardwareLight));
    record.hardwareLight = -1;
    // The light it freed goes to the first enabled light still waiting for one.
    for (u32 i = 0; i < m_lightRecords.size(); ++i) {
        if (m_lightRecords[i].enabled && m_lightRecords[i].hardwareLight < 0) {
            assignHardwareLight(i);
            break;
        }
    }
}

u32 OpenGLVideoDriver::getMaxPrimitives() const
{
    return kMaxPrimitives;
}

void OpenGLVideoDriver::clearZBuffer()
{
    // glClear respects the depth write mask, so writes are switched on first and recorded in
    // m_lastMaterial, as in clearBuffers.
    glDepthMask(GL_TRUE);
    m_lastMaterial.zWriteEnable = true;
    glClear(GL_DEPTH_BUFFER_BIT);
}

Image* OpenGLVideoDriver::captureScreen()
{
    const size2du& size = getScreenSize();
    // An RGB image of the screen's size. When it has no pixel storage, it is released and null
    // returned.
    auto* image = new Image(ContentKey(), ColorFormat::R8G8B8, size);
    u8* pixels = image->getData();
    if (!pixels) {
        image->release();
        return nullptr;
    }
    // With the pack-invert extension, GL writes the rows top down itself. Otherwise they arrive
    // bottom up and are reversed afterwards.
    const bool invert = m_extensions.hasExtension(GlExtension::MesaPackInvert);
    if (invert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    // Reads from the back buffer selected in initGLState, with tightly packed rows.
    glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), GL_RGB, GL_UNSIGNED_BYTE,
                 pixels);
    if (invert) {
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        return image;
    }
    flipImageRows(*image);
    return image;
}

void OpenGLVideoDriver::uploadClipEquations()
{
    for (u32 i = 0; i < m_clipEquations.size(); ++i) {
        // Only enabled planes are uploaded. The others get their equation when enableClipEquation
        // switches them on.
        if (!m_clipEquations[i].enabled)
            continue;
        const f32* e = m_clipEquations[i].equation;
        const GLdouble equation[4] = {e[0], e[1], e[2], e[3]};
        glClipPlane(GL_CLIP_PLANE0 + i, equation);
    }
}

bool OpenGLVideoDriver::setClipEquation(u32 index, const f32 equation[4], bool enable)
{
    if (index >= m_clipEquations.size())
        return false;
    ClipEquation& record = m_clipEquations[index];
    std::memcpy(record.equation, equation, sizeof record.equation);
    // enableClipEquation uploads only when a plane goes from off to on, so a plane already on gets
    // its new equation here.
    if (enable && record.enabled) {
        // Already on: the new equation replaces the one GL holds.
        const GLdouble values[4] = {equation[0], equation[1], equation[2], equation[3]};
        glClipPlane(GL_CLIP_PLANE0 + index, values);
    }
    // Out-of-range indices never reach this call; they return false above.
    enableClipEquation(index, enable);
    return true;
}

void OpenGLVideoDriver::enableClipEquation(u32 index, bool enable)
{
    if (index >= m_clipEquations.size())
        return;
    ClipEquation& record = m_clipEquations[index];
    // Disabling keeps the stored equation for the next time the plane is enabled.
    if (!enable) {
        glDisable(GL_CLIP_PLANE0 + index);
    } else if (!record.enabled) {
        const GLdouble values[4] = {record.equation[0], record.equation[1], record.equation[2], record.equation[3]};
        glClipPlane(GL_CLIP_PLANE0 + index, values);
        glEnable(GL_CLIP_PLANE0 + index);
    }
    // The flag changes last, so the check above still sees the old state.
    record.enabled = enable;
}

void OpenGLVideoDriver::setScissorRect(const rectInt& area)
{
    NullVideoDriver::setScissorRect(area);
    // The base class keeps the rectangle, and endClip goes back to it.
    scissorTo(area);
}

void OpenGLVideoDriver::scissorTo(const rectInt& area)
{
    // GL counts rows from the bottom of the target drawn into.
    const s32 targetHeight = static_cast<s32>(getRenderTargetSize().height);
    const s32 width = area.getWidth();
    const s32 height = area.getHeight();
    // GL counts rows from the bottom. On a 600-row target the area (10, 20, 110, 220) becomes
    // glScissor(10, 380, 100, 200), and negative sizes become 0.
    glScissor(area.x0, targetHeight - area.y1, width > 0 ? width : 0, height > 0 ? height : 0);
}

void OpenGLVideoDriver::beginClip(const rectInt* clip)
{
    if (!clip)
        return;
    // A null clip leaves the scissor as it is. Otherwise the test is switched on for the clip
    // rectangle, and endClip must follow the draw.
    glEnable(GL_SCISSOR_TEST);
    scissorTo(*clip);
}

void OpenGLVideoDriver::endClip(const rectInt* clip)
{
    if (!clip)
        return;
    // Back to the driver's own scissor, which the render pass may have set.
    if (m_scissorEnabled)
        scissorTo(m_scissorRect);
    else
        glDisable(GL_SCISSOR_TEST);
}

void OpenGLVideoDriver::enableScissor(bool enable)
{
    NullVideoDriver::enableScissor(enable);
    // The base class records the flag that endClip reads through m_scissorEnabled.
    qe::enable(GL_SCISSOR_TEST, enable);
}

void OpenGLVideoDriver::setAmbientLight(const colorf& ambient)
{
    const GLfloat data[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    // Sets the light model's global ambient colour, which lights every lit surface in addition to
    // the lights.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, data);
}

void OpenGLVideoDriver::setVertexShaderConstant(const f32* data, s32 startRegister, s32 registerCount)
{
    const GlEntryPoints& gl = m_extensions.entry();
    if (!gl.programLocalParameter4fv || !data)
        return;
    // Each register takes four floats. Start 3 with count 2 loads registers 3 and 4 from
    // data[0..3] and data[4..7] of the bound vertex program.
    for (s32 i = 0; i < registerCount; ++i)
        gl.programLocalParameter4fv(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(startRegister + i), data + 4 * i);
}

bool OpenGLVideoDriver::setVertexShaderConstant(const char* name, const f32* data, s32 count)
{
    // Named constants all go through setPixelShaderConstant by name, which logs and returns false.
    return setPixelShaderConstant(name, data, count);
}

void OpenGLVideoDriver::setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount)
{
    const GlEntryPoints& gl = m_extensions.entry();
    // Without the entry point or data nothing is loaded.
    if (!gl.programLocalParameter4fv || !data)
        return;
    for (s32 i = 0; i < registerCount; ++i)
        gl.programLocalParameter4fv(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(startRegister + i), data + 4 * i);
}

bool OpenGLVideoDriver::setPixelShaderConstant(const char*, const f32*, s32)
{
    // Named constants are not set here: the call only logs at INF level and returns false.
    getLogger()->log(
        "Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant().",
        LogLevel::INF);
    return false;
}

} // namespace qe
