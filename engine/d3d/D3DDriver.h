#pragma once

// D3DDriver: what the Direct3D 9 and Direct3D 8 drivers share. The two
// interfaces differ in names and in a few calls, not in how the engine uses
// them, so one template serves both: Api (D3D9Api, D3D8Api) names the
// interface's types and answers the calls that differ. It holds the device,
// runs the frame's start, keeps the device's states in step with the
// engine's material with as few calls as it can (render modes, textures,
// transforms, lights, clip planes), draws, and sets render targets. The
// drivers add start-up, the frame's end, resets and what else is their own.
// Main thread only.
//
// Included after the Direct3D header of one interface, never both: each
// driver's header does that.

#include "engine/d3d/common/D3D9RenderStates.h"
#include "engine/d3d/common/D3D9Values.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "engine/video/driver/RenderServices.h"

#include <vector>

namespace qe {

class D3DDeviceResource;
template <class Api>
class D3DMaterialRenderer;
template <class Api>
class D3DTexture;

namespace d3d {
class D3DXFunctions;
} // namespace d3d

// The device's current kind of drawing.
enum class D3DRenderMode : s32
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    StencilFill = 3,
    ShadowZPass = 4,
    ShadowZFail = 5,
};

template <class Api>
class D3DDriver : public NullVideoDriver, public RenderServices
{
public:
    using Device = typename Api::Device;
    using DriverTexture = typename Api::DriverTexture;

    D3DDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);
    ~D3DDriver() override;

    bool beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                    const rectInt* sourceRect) override;
    bool hasFeature(VideoFeature feature) const override;
    void clearZBuffer() override;
    DriverType getDriverType() const override { return Api::kDriverType; }
    u32 getMaxLights() const override { return m_caps.MaxActiveLights; }
    u32 getMaxPrimitives() const override { return m_caps.MaxPrimitiveCount; }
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
    void setPixelShaderConstant(const f32* data, s32 startRegister, s32 registerCount) override;
    using RenderServices::setPixelShaderConstant;
    using RenderServices::setVertexShaderConstant;
    VideoDriver* getVideoDriver() override { return this; }

    // Shader materials: each driver adds the kinds its interface has.
    ShaderProgramFactory* getShaderProgramFactory() override { return this; }
    using NullVideoDriver::addAssemblyMaterialFromFiles;

    // Sends the vertex format of type (unless it is the current one, where
    // the interface allows that).
    void setVertexType(VertexType type);

    // Resources told about resets; the driver does not own them.
    void addDeviceResource(D3DDeviceResource* resource);
    void removeDeviceResource(D3DDeviceResource* resource);

    typename Api::Direct3D* getDirect3D() const { return m_direct3D; }
    Device* getDevice() const { return m_device; }
    // Talks to device from now on instead of the one the driver created,
    // which it keeps and releases; device must wrap that same device (tests
    // count the calls this way). The driver holds a reference to it.
    void useDevice(Device* device);
    const typename Api::PresentParameters& getPresentParameters() const { return m_presentParameters; }
    const typename Api::Caps& getCaps() const { return m_caps; }
    D3DRenderMode getRenderMode() const { return m_renderMode; }
    u8 getAntiAliasSamples() const { return m_antiAliasSamples; }
    bool isStencilBufferOn() const { return m_stencilBuffer; }

    // The shader functions come from functions (which must outlive the
    // driver) instead of the process's D3DX library; tests use this.
    void useD3DXFunctions(d3d::D3DXFunctions* functions) { m_d3dx = functions; }

    // The matrices the material renderers use for sphere maps.
    static const D3DMATRIX& identityMatrix();
    static const D3DMATRIX& sphereMapMatrix();

protected:
    class DeviceStates;

    // Start-up steps.
    bool loadDirect3D();
    // Logs the adapter's name and driver version; its PCI vendor id, or 0.
    u32 reportAdapter();
    // Picks the depth (and stencil) format for the back buffer; false (logged) when there is none.
    bool chooseDepthFormat();
    bool createDevice(bool highPrecisionFpu, HWND window);
    // Reads the caps, checks the stencil caps and makes the renderers.
    void readCaps();
    // The shared end of start-up, after the device exists.
    void finishStartup(HWND window);
    // Resets the device with the presentation parameters; the resources in
    // the default pool go before and come back after a success.
    HRESULT resetKeepingResources();
    // What a successful reset makes the driver forget and send again.
    void afterReset();
    bool recoverLostDevice();
    void sendVertexFormatAfterReset();
    d3d::D3DXFunctions& d3dx() const;
    // The renderer of a material type; null for a negative type or one without.
    MaterialRenderer* rendererOfType(s32 type) const;
    // Keeps a new shader renderer (the creator's reference) in the renderer
    // list when made is true; the new material type, or -1.
    s32 keepShaderRenderer(MaterialRenderer* renderer, bool made);

    // What the device offers that the shared states depend on.
    virtual d3d9::RenderStateCaps renderStateCaps() const;
    // How an image is kept to a clip rectangle: around its draw.
    virtual void beginImageClip(const rectInt& clip) = 0;
    virtual void endImageClip() = 0;
    // Render-target textures may not be larger than this.
    virtual const size2du& renderTargetLimit() const = 0;
    virtual bool resetDevice() = 0;

    void sendTransform(D3DTRANSFORMSTATETYPE state, const matrix4x4& matrix);
    // Draws two triangles over four 36-byte vertices with the fixed 2-D states.
    void drawFixedQuad(const VertexNormal* corners, Texture* texture, bool alpha, bool useAlphaChannel,
                       const rectInt* clip);
    // Unbinds stage 0 for shapes drawn with the material's states.
    void unbindStageZero();
    // Ends the scene; false (logged) when the device refused.
    bool endScene();
    // Presents the back buffer as beginFrame asked.
    HRESULT presentFrame();

    typename Api::Direct3D* m_direct3D = nullptr;
    Device* m_device = nullptr;
    Device* m_createdDevice = nullptr; // what m_device wraps in tests
    typename Api::PresentParameters m_presentParameters{};
    size2du m_renderTargetSize{0, 0};
    size2du m_creationSize{0, 0};
    typename Api::Surface* m_previousRenderTarget = nullptr; // the screen's, while a texture is the target
    HWND m_presentWindow = nullptr;
    rectInt m_presentSourceRect; // copied: the caller's rectangle need not live until endFrame
    bool m_hasPresentSourceRect = false;
    typename Api::Caps m_caps{};
    Material m_material;
    Material m_lastMaterial;
    bool m_resetRenderStates = true;
    bool m_transformationChanged = true;
    D3DRenderMode m_renderMode = D3DRenderMode::None;
    bool m_fixedStates = false; // the 2-D mode has the fixed states of images on the device
    Texture* m_currentTexture[kMaxMaterialLayers] = {nullptr, nullptr, nullptr, nullptr};
    u32 m_maxTextureUnits = 0;
    u32 m_maxUserClipPlanes = 0;
    s32 m_lastSetLight = -1;
    s32 m_lastVertexType = -1;
    bool m_deviceLost = false;
    bool m_fullscreen = false;
    u8 m_antiAliasSamples = 0;
    colorf m_ambientLight;
    f32 m_maxLightDistance;
    bool m_stencilBuffer = false;
    std::vector<D3DDeviceResource*> m_deviceResources;
    d3d::D3DXFunctions* m_d3dx = nullptr; // null: the process's
};

} // namespace qe
