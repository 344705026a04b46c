#pragma once

// OpenGLVideoDriver: the video driver of driver type 3, drawing with OpenGL
// 1.x (and extensions fetched by name) through the context its device made
// for the window. It keeps the GL state that materials drive and applies a
// material only when it differs from the last one applied; the fixed 2-D
// operations (images, rectangles, lines, pixels) draw in immediate mode, the
// quad batcher and drawPrimitives through vertex arrays. It is its own
// material renderers' RenderServices.
//
// Render modes: the 2-D image operations use fixed states (enter2DMode and
// prepare2DMode); rectangles, lines, pixels, polygons and the quad batcher
// use the current material (prepare2DMaterialMode); prepare3DMode draws with
// the stored view, world and projection matrices. Main thread only: the
// context is current on the thread that made the driver until it goes.

#include "engine/core/containers/Array.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "engine/video/driver/RenderServices.h"
#include "engine/video/opengl/GlContext.h"
#include "engine/video/opengl/GlHeaders.h"
#include "engine/video/opengl/OpenGLExtensions.h"

#include <memory>
#include <vector>

namespace qe {

class OpenGLTexture;

class OpenGLVideoDriver : public NullVideoDriver, public RenderServices
{
public:
    // Keeps context (owned from now on). Nothing is drawn before initDriver.
    OpenGLVideoDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem,
                      std::unique_ptr<GlContext> context);
    ~OpenGLVideoDriver() override;

    // Makes the context current and sets the GL state up; false (logged)
    // when the context cannot be made.
    bool initDriver(const DeviceCreationParameters& parameters);

    // VideoDriver.
    bool beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                    const rectInt* sourceRect) override;
    bool endFrame() override;
    bool hasFeature(VideoFeature feature) const override;
    bool prepare3DMode() override;
    bool prepare2DMaterialMode() override;
    void setTransform(TransformState state, const matrix4x4& matrix) override;
    void setMaterial(const Material& material) override;
    Texture* createRenderTarget(const size2du& size, u32 formatCode) override;
    bool setRenderTarget(u32 kind, bool clearBackBuffer, bool clearZBuffer, color clearColor) override;
    bool setRenderTarget(Texture* texture, bool clearBackBuffer, bool clearZBuffer, color clearColor) override;
    void setViewport(const rectInt& area) override;
    Texture* createTextureFromImage(Image* image) override;
    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        VertexType vertexType, IndexType indexType, PrimitiveType primitiveType) override;
    void drawImage(Texture* texture, const rectInt& destination, const rectInt& source, const rectInt* clip,
                   const color* colors, bool useAlphaChannel) override;
    void drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip, color tint,
                   bool useAlphaChannel) override;
    using NullVideoDriver::drawImage;
    void drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft, color lowerRight,
                       const rectInt* clip) override;
    void drawRectangle(color fill, const rectInt& area, const rectInt* clip) override;
    void drawLine(const vector2d& start, const vector2d& end, color lineColor) override;
    void drawPixel(u32 x, u32 y, color pixelColor) override;
    void drawShadowVolume(const vector3d* triangles, u32 vertexCount, bool zFail) override;
    void drawShadowOverlay(bool clearStencil, color upperLeft, color upperRight, color lowerLeft,
                           color lowerRight) override;
    void setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog, bool rangeFog) override;
    ColorFormat getColorFormat() const override { return m_colorFormat; }
    const size2du& getRenderTargetSize() const override;
    void clearLights() override;
    s32 addLight(const Light& light) override;
    u32 getMaxLights() const override;
    void enableLight(u32 index, bool enabled) override;
    const wchar* getName() const override { return m_name.c_str(); }
    u32 getMaxPrimitives() const override;
    void onResize(const size2du& size) override;
    DriverType getDriverType() const override { return DriverType::OpenGL; }
    ShaderProgramFactory* getShaderProgramFactory() override { return this; }
    void clearZBuffer() override;
    Image* captureScreen() override;
    bool setClipEquation(u32 index, const f32 equation[4], bool enable) override;
    void enableClipEquation(u32 index, bool enable) override;
    void setScissorRect(const rectInt& area) override;
    void enableScissor(bool enable) override;
    void setAmbientLight(const colorf& ambient) override;
    string getAdapterText() const override { return m_vendor; }

    // Draws rectangles[indices[i]] of texture for each i, left to right from
    // position, each advancing by its width; an inverted rectangle ends the row.
    void draw2DImageBatch(Texture* texture, vector2di position, const array<rectInt>& sourceRects,
                          const array<s32>& indices, const rectInt* clip, color tint, bool useAlphaChannel);

    // RenderServices.
    void applyBaseStates(const Material& material, const Material& lastMaterial, bool resetAllRenderStates) override;
    void setVertexShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    bool setVertexShaderConstant(const char* name, const f32* data, s32 count) override;
    void setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    bool setPixelShaderConstant(const char* name, const f32* data, s32 count) override;
    VideoDriver* getVideoDriver() override { return this; }

    // ShaderProgramFactory: GLSL programs and ARB assembly programs become
    // new material types; the file forms are shared with the null driver.
    s32 addProgramMaterial(const char* vertexProgram, const char* vertexEntry, VertexShaderTarget vertexTarget,
                           const char* pixelProgram, const char* pixelEntry, PixelShaderTarget pixelTarget,
                           ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram, ShaderConstantCallback* callback,
                            s32 baseMaterial, s32 userData) override;

    // Binds texture (null: none) on unit; false for a unit past those in use
    // and for a texture of another driver (logged).
    bool setActiveTexture(u32 unit, const Texture* texture);
    // Empties every unit from fromUnit on.
    void disableTextures(u32 fromUnit = 0);
    // Makes unit the one texture calls address.
    void selectTextureUnit(u32 unit);
    // A texture going away leaves the units it was bound on.
    void forgetTexture(const Texture* texture);

    const OpenGLExtensions& getExtensions() const { return m_extensions; }
    // For tests that play a poorer implementation.
    OpenGLExtensions& extensions() { return m_extensions; }
    bool isMultiTexture() const { return m_extensions.isMultiTexture(); }
    // Samples per pixel of the back buffer's format (0 or 1: none).
    u8 getAntiAlias() const { return m_antiAlias; }
    // The texture bound on unit by setActiveTexture, or null.
    const Texture* getActiveTexture(u32 unit) const { return unit < kTextureUnits ? m_currentTexture[unit] : nullptr; }

    // How many texture units the driver drives at most.
    static constexpr u32 kTextureUnits = 4;

private:
    enum class RenderMode
    {
        None,
        TwoD,
        ThreeD,
    };

    struct ClipEquation
    {
        f32 equation[4];
        bool enabled;
    };

    struct LightRecord
    {
        Light light;
        s32 hardwareLight; // index from GL_LIGHT0, or -1
        bool enabled;
    };

    void initGLState(bool stencilBuffer);
    void createMaterialRenderers();
    // Appends renderer to the list when its programs built; its type or -1.
    s32 registerShaderRenderer(MaterialRenderer* renderer, bool built);
    void clearBuffers(bool back, bool z, bool stencil, color clearColor);

    void enter2DMode();
    void prepare2DMode(bool alpha, bool texture, bool alphaChannel);
    // Loads the 2-D projection of the current render target's size.
    void load2DProjection();
    // The renderer of type, or null when the list has none there.
    MaterialRenderer* rendererOf(s32 type) const;
    // Applies the current material through its renderer when it changed.
    void applyMaterial();
    // Puts the texture environment, alpha test and blending back to what
    // the material renderers start from.
    void resetTextureStates();
    void loadModelView();
    void uploadClipEquations();
    void setTextureTransform(u32 unit, const matrix4x4& matrix);
    void assignHardwareLight(u32 index);
    // Draws one textured quad of the 2-D image operations.
    void drawTexturedQuad(const rectInt& destination, const rectInt& source, const size2du& textureSize,
                          const color colors[4]);
    // The texture bound when it is one of this driver's, else null (logged).
    bool bindImageTexture(Texture* texture);
    // glScissor for area in the current target's pixels.
    void scissorTo(const rectInt& area);
    // The scissor of one image operation's clip (null: none), and back.
    void beginClip(const rectInt* clip);
    void endClip(const rectInt* clip);

    std::unique_ptr<GlContext> m_context;
    OpenGLExtensions m_extensions;
    stringw m_name;
    std::vector<u8> m_colorBuffer;
    RenderMode m_renderMode = RenderMode::None;
    // In 2-D: whether the image operations' fixed states are in force, or
    // the current material's. Each path sets its own up when it takes over.
    bool m_fixed2DStates = false;
    bool m_resetRenderStates = true;
    u8 m_antiAlias;
    Material m_material;
    Material m_lastMaterial;
    const Texture* m_currentTexture[kTextureUnits] = {nullptr, nullptr, nullptr, nullptr};
    Texture* m_renderTargetTexture = nullptr;
    size2du m_renderTargetSize;
    array<ClipEquation> m_clipEquations;
    string m_vendor;
    matrix4x4 m_renderTargetFlip;
    ColorFormat m_colorFormat = ColorFormat::R8G8B8;
    u32 m_currentTarget = RenderTargetKind::Screen;
    bool m_doubleBuffered = true;
    array<LightRecord> m_lightRecords;
};

} // namespace qe
