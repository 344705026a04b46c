#pragma once

// NullVideoDriver: what driver type 0 makes, and what every real driver
// derives from. It holds the state that needs no graphics API (transforms,
// viewport and screen size, lights, fog, material renderers, texture flags,
// frame counting, feature switches, scissor, the quad batcher) and does all
// the work that needs none. Calls that would need a graphics API do nothing
// here and answer false or null quietly; real drivers replace them. Every
// driver is also its own shader program factory: reading program files is
// shared, and compiling only logs that shaders are missing.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/driver/FpsCounter.h"
#include "engine/video/driver/ShaderProgramFactory.h"
#include "engine/video/driver/VideoDriver.h"

#include <vector>

namespace qe {

class FileSystem;
class Timer;

// The fog as setFog stores it.
struct FogSettings
{
    color fogColor{0x00FFFFFFu};
    u8 fogType = 1; // linear
    f32 start = 50.0f;
    f32 end = 100.0f;
    f32 density = 0.01f;
    bool pixelFog = false;
    bool rangeFog = false;
};

// One entry of the renderer list: entries added only to fill a gap are named
// "null" and have no renderer.
struct MaterialRendererEntry
{
    string name;
    MaterialRenderer* renderer = nullptr; // one reference held by the driver
};

class NullVideoDriver : public VideoDriver, public ShaderProgramFactory
{
public:
    // Takes a reference to fileSystem (which may be null). Logs
    // "Using renderer: " with this class's name, whatever derives from it.
    NullVideoDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);
    ~NullVideoDriver() override;
    NullVideoDriver(const NullVideoDriver&) = delete;
    NullVideoDriver& operator=(const NullVideoDriver&) = delete;

    bool beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                    const rectInt* sourceRect) override;
    bool endFrame() override;
    bool hasFeature(VideoFeature feature) const override;
    void setFeatureEnabled(VideoFeature feature, bool enabled) override;
    bool prepare3DMode() override;
    bool prepare2DMaterialMode() override;
    void setTransform(TransformState state, const matrix4x4& matrix) override;
    const matrix4x4& getTransform(TransformState state) const override;
    void setMaterial(const Material& material) override;
    Texture* addTexture(Image* image) override;
    Texture* addTexture(const size2du& size, ColorFormat format) override;
    Texture* createRenderTarget(const size2du& size, u32 formatCode) override;
    void applyColorKey(Texture* texture, vector2di position) override;
    void applyColorKey(Texture* texture, color keyColor) override;
    bool setRenderTarget(u32 kind, bool clearBackBuffer, bool clearZBuffer, color clearColor) override;
    bool setRenderTarget(Texture* texture, bool clearBackBuffer, bool clearZBuffer, color clearColor) override;
    void setViewport(const rectInt& area) override;
    const rectInt& getViewport() const override { return m_viewport; }
    Texture* createTextureFromImage(Image* image) override;
    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        VertexType vertexType, IndexType indexType, PrimitiveType primitiveType) override;
    void drawTriangleList(const VertexTangents* vertices, u32 vertexCount, const u16* indices,
                          u32 triangleCount) override;
    void drawTriangleList(const VertexNormalTwoTCoords* vertices, u32 vertexCount, const u16* indices,
                          u32 triangleCount) override;
    void drawTriangleList(const VertexNormal* vertices, u32 vertexCount, const u16* indices,
                          u32 triangleCount) override;
    void drawTriangleFan(const VertexNormalTwoTCoords* vertices, u32 vertexCount, const u16* indices,
                         u32 triangleCount) override;
    void drawTriangleFan(const VertexNormal* vertices, u32 vertexCount, const u16* indices, u32 triangleCount) override;
    void drawImage(Texture* texture, const rectInt& destination, const rectInt& source, const rectInt* clip,
                   const color* colors, bool useAlphaChannel) override;
    void drawImageRow(Texture* texture, vector2di position, const array<rectInt>& sourceRects,
                      const array<s32>& indices, s32 kerning, const rectInt* clip, color tint,
                      bool useAlphaChannel) override;
    void drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip, color tint,
                   bool useAlphaChannel) override;
    void drawImage(Texture* texture, vector2di position) override;
    void drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft, color lowerRight,
                       const rectInt* clip) override;
    void drawRectangle(color fill, const rectInt& area, const rectInt* clip) override;
    void drawLine(const vector2d& start, const vector2d& end, color lineColor) override;
    void drawPixel(u32 x, u32 y, color pixelColor) override;
    void drawPolygon(const vector2d& center, f32 radius, color lineColor, s32 vertexCount) override;
    void drawShadowVolume(const vector3d* triangles, u32 vertexCount, bool zFail) override;
    void drawShadowOverlay(bool clearStencil, color upperLeft, color upperRight, color lowerLeft,
                           color lowerRight) override;
    void drawBuffer(const MeshBuffer* mesh) override;
    void setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog, bool rangeFog) override;
    const size2du& getScreenSize() const override { return m_screenSize; }
    u32 getScreenBits() const override { return m_screenBits; }
    ColorFormat getColorFormat() const override;
    const size2du& getRenderTargetSize() const override;
    s32 getFPS() const override { return m_fpsCounter.getFPS(); }
    u32 getPrimitiveCount(PrimitiveCountMode mode) const override;
    void clearLights() override;
    s32 addLight(const Light& light) override;
    u32 getMaxLights() const override;
    u32 getLightCount() const override { return m_lights.size(); }
    void enableLight(u32 index, bool enabled) override;
    const Light* getLight(u32 index) const override;
    const wchar* getName() const override;
    u32 getMaxPrimitives() const override;
    u32 setTextureFlag(u32 flag, bool enabled) override;
    bool getTextureFlag(u32 flag) const override { return (m_textureCreationFlags & flag) != 0; }
    Image* createImage(ColorFormat format, const size2du& size, void* data, bool useDataAsIs, bool ownsPixels) override;
    void onResize(const size2du& size) override;
    s32 registerMaterialRenderer(s32 index, MaterialRenderer* renderer, const char* name) override;
    MaterialRenderer* materialRendererAt(u32 index) const override;
    u32 materialRendererCount() const override { return m_materialRenderers.size(); }
    const char* materialRendererName(u32 index) const override;
    s32 renameMaterialRenderer(u32 index, const char* name) override;
    Properties* createPropertiesFromMaterial(const Material& material) override;
    void fillMaterialFromProperties(Material& material, const Properties* properties) override;
    const NativeHandles& getNativeHandles() const override { return m_nativeHandles; }
    DriverType getDriverType() const override;
    ShaderProgramFactory* getShaderProgramFactory() override;
    QuadBatcher* getQuadBatcher() override { return m_quadBatcher; }
    void clearZBuffer() override;
    Image* captureScreen() override;
    bool setClipEquation(u32 index, const f32 equation[4], bool enable) override;
    void enableClipEquation(u32 index, bool enable) override;
    void setScissorRect(const rectInt& area) override;
    const rectInt& getScissorRect() const override { return m_scissorRect; }
    void enableScissor(bool enable) override;
    bool isScissorEnabled() const override { return m_scissorEnabled; }
    void setAmbientLight(const colorf& ambient) override;
    string getAdapterText() const override;
    u32 getTextureMemory() const override { return m_textureMemory; }

    // The texture format an image of format gets under the texture-creation
    // flags: flag NoAlphaChannel first drops the alpha, then Always16Bit and
    // Always32Bit pick the size. Formats past the enumeration give A8R8G8B8.
    virtual ColorFormat getTextureFormatForImage(ColorFormat format) const;

    // ShaderProgramFactory. The compiling operations are not available in
    // this driver; the file-reading ones are shared by every driver.
    s32 addProgramMaterial(const char* vertexProgram, const char* vertexEntry, VertexShaderTarget vertexTarget,
                           const char* pixelProgram, const char* pixelEntry, PixelShaderTarget pixelTarget,
                           ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    s32 addProgramMaterialFromFiles(IInputFile* vertexFile, const char* vertexEntry, VertexShaderTarget vertexTarget,
                                    IInputFile* pixelFile, const char* pixelEntry, PixelShaderTarget pixelTarget,
                                    ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    s32 addProgramMaterialFromFiles(const stringw& vertexFileName, const char* vertexEntry,
                                    VertexShaderTarget vertexTarget, const stringw& pixelFileName,
                                    const char* pixelEntry, PixelShaderTarget pixelTarget,
                                    ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram, ShaderConstantCallback* callback,
                            s32 baseMaterial, s32 userData) override;
    s32 addAssemblyMaterialFromFiles(const stringw& vertexFileName, const stringw& pixelFileName,
                                     ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    s32 addAssemblyMaterialFromFiles(IInputFile* vertexFile, IInputFile* pixelFile, ShaderConstantCallback* callback,
                                     s32 baseMaterial, s32 userData) override;

    // registerMaterialRenderer without a name, then the caller's reference
    // to renderer is dropped: how drivers fill their renderer list.
    s32 addAndDropMaterialRenderer(s32 index, MaterialRenderer* renderer);

    // False (with a log line) when count passes getMaxPrimitives; real
    // drivers ask it first in drawPrimitives.
    bool checkPrimitiveCount(u32 count) const;

    // Logs "Using renderer: " and getName.
    void printVersion() const;

    // The clock whose real time endFrame gives the frame counter; the device
    // passes its timer. Without one the driver keeps a timer of its own over
    // the operating system's clock.
    void setTimer(Timer* timer);

    // Textures count their bytes in and out as they upload and go.
    void addTextureMemory(u32 bytes) { m_textureMemory += bytes; }
    void removeTextureMemory(u32 bytes) { m_textureMemory -= bytes; }

    bool isFeatureEnabled(VideoFeature feature) const;
    u32 getTextureCreationFlags() const { return m_textureCreationFlags; }
    const FogSettings& getFog() const { return m_fog; }
    FileSystem* getFileSystem() const { return m_fileSystem; }
    const FpsCounter& getFpsCounter() const { return m_fpsCounter; }

protected:
    array<Light> m_lights;
    array<MaterialRendererEntry> m_materialRenderers;
    FileSystem* m_fileSystem;
    QuadBatcher* m_quadBatcher;
    matrix4x4 m_transforms[kTransformStateCount];
    bool m_transformsChanged = true;
    rectInt m_viewport;
    size2du m_screenSize;
    u32 m_screenBits;
    rectInt m_scissorRect{1, 1, 0, 0};
    bool m_scissorEnabled = false;
    FpsCounter m_fpsCounter;
    u32 m_primitivesThisFrame = 0;
    u32 m_textureCreationFlags = TextureCreationFlag::Defaults;
    FogSettings m_fog;
    NativeHandles m_nativeHandles;
    bool m_featureEnabled[kVideoFeatureCount];
    u32 m_textureMemory = 0;

private:
    Timer* m_timer;
    // The polygon outline's vertices, reused from call to call.
    std::vector<Vertex> m_polygonVertices;
};

// The null driver with a plain renderer for each built-in material type,
// named after the type; one reference for the caller.
NullVideoDriver* createNullDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);

} // namespace qe
