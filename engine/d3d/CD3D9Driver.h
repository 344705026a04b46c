#pragma once

// CD3D9Driver: the video driver over Direct3D 9 (driver type 2). It loads
// "d3d9.dll" at run time, creates a device for the device's window, runs
// the frame (clear, scene, present) and gets a lost device back, and keeps
// the device's states in step with the engine's material with as few device
// calls as it can. Main thread only. The device's choices that need no
// device live in engine/d3d/common.

#include "engine/d3d/common/D3D9RenderStates.h"
#include "engine/d3d/common/D3D9Values.h"
#include "engine/d3d/D3D9Headers.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "engine/video/driver/RenderServices.h"

#include <vector>

namespace qe {

class D3D9DeviceResource;
class CD3D9MaterialRenderer;

namespace d3d {
class D3DXFunctions;
} // namespace d3d

// The device's current kind of drawing.
enum class D3D9RenderMode : s32
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    StencilFill = 3,
    ShadowZPass = 4,
    ShadowZFail = 5,
};

class CD3D9Driver : public NullVideoDriver, public RenderServices
{
public:
    CD3D9Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);
    ~CD3D9Driver() override;

    // Loads Direct3D and creates the device; false (logged) ends creation.
    bool initDriver(const DeviceCreationParameters& parameters);

    bool beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                    const rectInt* sourceRect) override;
    bool endFrame() override;
    bool hasFeature(VideoFeature feature) const override;
    void onResize(const size2du& size) override;
    void clearZBuffer() override;
    const wchar* getName() const override;
    DriverType getDriverType() const override;
    u32 getMaxLights() const override;
    u32 getMaxPrimitives() const override;
    string getAdapterText() const override;
    ColorFormat getColorFormat() const override { return m_backBufferColorFormat; }
    u32 setTextureFlag(u32 flag, bool enabled) override;
    const size2du& getRenderTargetSize() const override;

    // Render modes and states.
    bool prepare2DMaterialMode() override;
    bool prepare3DMode() override;
    // The fixed states of immediate 2-D images and shapes.
    void prepare2DFixedMode(bool alpha, bool texture, bool alphaChannel);
    void setMaterial(const Material& material) override;
    // Renderers of types that must not write depth switch it off in the
    // current material (which material is), so the driver remembers what
    // the device was told.
    void stopDepthWriteOfCurrentMaterial(const Material& material);
    // Binds texture (null: none) to stage; false for a texture of another driver.
    bool setActiveTexture(u32 stage, Texture* texture);
    // A texture going away: the stages it is bound to are emptied, so that a
    // new texture at its address is bound again.
    void forgetTexture(const Texture* texture);
    void setTransform(TransformState state, const matrix4x4& matrix) override;
    void setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog, bool rangeFog) override;
    void setAmbientLight(const colorf& ambient) override;
    void clearLights() override;
    s32 addLight(const Light& light) override;
    void enableLight(u32 index, bool enabled) override;
    bool setClipEquation(u32 index, const f32 equation[4], bool enable) override;
    void enableClipEquation(u32 index, bool enable) override;
    void setScissorRect(const rectInt& area) override;
    void enableScissor(bool enable) override;

    void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                        VertexType vertexType, IndexType indexType, PrimitiveType primitiveType) override;
    void drawImage(Texture* texture, const rectInt& destination, const rectInt& source, const rectInt* clip,
                   const color* colors, bool useAlphaChannel) override;
    void drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip, color tint,
                   bool useAlphaChannel) override;
    using NullVideoDriver::drawImage;
    void drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft, color lowerRight,
                       const rectInt* clip) override;
    using NullVideoDriver::drawRectangle;
    void drawLine(const vector2d& start, const vector2d& end, color lineColor) override;
    void drawPixel(u32 x, u32 y, color pixelColor) override;

    Texture* createTextureFromImage(Image* image) override;
    Texture* createRenderTarget(const size2du& size, u32 formatCode) override;
    using NullVideoDriver::setRenderTarget;
    bool setRenderTarget(Texture* texture, bool clearBackBuffer, bool clearZBuffer, color clearColor) override;
    void setViewport(const rectInt& area) override;
    Image* captureScreen() override;

    // RenderServices.
    void applyBaseStates(const Material& material, const Material& lastMaterial, bool resetAllRenderStates) override;
    void setVertexShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    bool setVertexShaderConstant(const char* name, const f32* data, s32 count) override;
    void setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    bool setPixelShaderConstant(const char* name, const f32* data, s32 count) override;
    VideoDriver* getVideoDriver() override { return this; }

    // Shader materials. Each answers the new material type, or -1 (logged)
    // when no material was made.
    ShaderProgramFactory* getShaderProgramFactory() override { return this; }
    s32 addAssemblyMaterial(const char* vertexProgram, const char* pixelProgram, ShaderConstantCallback* callback,
                            s32 baseMaterial, s32 userData) override;
    s32 addProgramMaterial(const char* vertexProgram, const char* vertexEntry, VertexShaderTarget vertexTarget,
                           const char* pixelProgram, const char* pixelEntry, PixelShaderTarget pixelTarget,
                           ShaderConstantCallback* callback, s32 baseMaterial, s32 userData) override;
    using NullVideoDriver::addAssemblyMaterialFromFiles;
    using NullVideoDriver::addProgramMaterialFromFiles;
    // The shader functions come from functions (which must outlive the
    // driver) instead of the process's D3DX library; tests use this.
    void useD3DXFunctions(d3d::D3DXFunctions* functions) { m_d3dx = functions; }

    // True from the device's creation, and from each reset, until the next endFrame.
    bool wasDeviceReset() const { return m_deviceWasReset; }

    // Sends the FVF of type unless it is the current one.
    void setVertexType(VertexType type);

    // Resources told about resets; the driver does not own them.
    void addDeviceResource(D3D9DeviceResource* resource);
    void removeDeviceResource(D3D9DeviceResource* resource);

    IDirect3D9* getDirect3D() const { return m_direct3D; }
    IDirect3DDevice9* getDevice() const { return m_device; }
    // Talks to device from now on instead of the one the driver created,
    // which it keeps and releases; device must wrap that same device (tests
    // count the calls this way). The driver holds a reference to it.
    void useDevice(IDirect3DDevice9* device);
    const D3DPRESENT_PARAMETERS& getPresentParameters() const { return m_presentParameters; }
    const D3DCAPS9& getCaps() const { return m_caps; }
    D3D9RenderMode getRenderMode() const { return m_renderMode; }
    u8 getAntiAliasSamples() const { return m_antiAliasSamples; }
    bool isStencilBufferOn() const { return m_stencilBuffer; }
    D3DFORMAT getBackBufferFormat() const { return m_backBufferFormat; }

    // The matrices the material renderers use for sphere maps.
    static const D3DMATRIX& identityMatrix();
    static const D3DMATRIX& sphereMapMatrix();

private:
    class DeviceStates;

    bool loadDirect3D();
    void reportAdapter();
    bool createDevice(bool highPrecisionFpu, HWND window);
    bool resetDevice();
    void setVertexTypeAfterReset();
    d3d9::RenderStateCaps renderStateCaps() const;
    void sendTransform(D3DTRANSFORMSTATETYPE state, const matrix4x4& matrix);
    void applyMaterialIn2DMode();
    // Draws two triangles over four 36-byte vertices with the fixed 2-D states.
    void drawFixedQuad(const VertexNormal* corners, Texture* texture, bool alpha, bool useAlphaChannel,
                       const rectInt* clip);
    // Unbinds stage 0 for shapes drawn with the material's states.
    void unbindStageZero();
    // The renderer of the current material as this driver made it, or null.
    CD3D9MaterialRenderer* currentD3D9Renderer() const;
    d3d::D3DXFunctions& d3dx() const;
    // Keeps renderer (the creator's reference) in the list when made; the new type or -1.
    s32 registerShaderRenderer(CD3D9MaterialRenderer* renderer, bool made);

    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DDevice9* m_createdDevice = nullptr; // what m_device wraps in tests
    D3DPRESENT_PARAMETERS m_presentParameters{};
    size2du m_renderTargetSize{0, 0};
    size2du m_creationSize{0, 0};
    IDirect3DSurface9* m_previousRenderTarget = nullptr; // the screen's, while a texture is the target
    HWND m_presentWindow = nullptr;
    rectInt m_presentSourceRect; // copied: the caller's rectangle need not live until endFrame
    bool m_hasPresentSourceRect = false;
    D3DCAPS9 m_caps{};
    Material m_material;
    Material m_lastMaterial;
    bool m_resetRenderStates = true;
    bool m_transformationChanged = true;
    D3D9RenderMode m_renderMode = D3D9RenderMode::None;
    Texture* m_currentTexture[kMaxMaterialLayers] = {nullptr, nullptr, nullptr, nullptr};
    u32 m_maxTextureUnits = 0;
    u32 m_maxUserClipPlanes = 0;
    s32 m_lastSetLight = -1;
    D3DFORMAT m_backBufferFormat = D3DFMT_A8R8G8B8;
    ColorFormat m_backBufferColorFormat = ColorFormat::A8R8G8B8;
    s32 m_lastVertexType = -1;
    bool m_deviceLost = false;
    bool m_fullscreen = false;
    bool m_deviceWasReset = true;
    u8 m_antiAliasSamples = 0;
    colorf m_ambientLight;
    string m_vendorText;
    u16 m_vendorId = 0;
    bool m_alphaToCoverage = false;
    f32 m_maxLightDistance;
    bool m_stencilBuffer = false;
    std::vector<D3D9DeviceResource*> m_deviceResources;
    d3d::D3DXFunctions* m_d3dx = nullptr; // null: the process's
};

} // namespace qe
