#pragma once

// VideoDriver: the one interface all drawing goes through. Every driver (null,
// OpenGL, Direct3D 8 and 9) derives from NullVideoDriver, which keeps the
// state that needs no graphics interface and implements what can be done
// without one; the operations that need one do nothing or answer a neutral
// value there, and the real drivers override them. Main thread only.
//
// Positions and rectangles are in render-target pixels; a clip rectangle of
// null means no clipping. Objects handed out by create... and add...
// operations carry one reference for the caller.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/math/Size2d.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/video/driver/Light.h"
#include "engine/video/driver/Vertex.h"
#include "engine/video/driver/VideoDriverTypes.h"
#include "engine/video/image/ColorFormat.h"

namespace qe {

class Image;
class Material;
class MaterialRenderer;
class MeshBuffer;
class Properties;
class QuadBatcher;
class ShaderProgramFactory;
class Texture;

// What getPrimitiveCount counts.
enum class PrimitiveCountMode : u32
{
    LastFrame = 0,
    PerSecond = 1, // over the frame counter's last finished window
    SinceStart = 2,
};

// The kinds of setRenderTarget (kind): the screen, a texture (which must be
// given as such), and the auxiliary buffers from AuxBuffer0 on.
namespace RenderTargetKind {
inline constexpr u32 Screen = 0;
inline constexpr u32 Texture = 1;
inline constexpr u32 AuxBuffer0 = 5;
} // namespace RenderTargetKind

class VideoDriver : public virtual ReferenceCounted
{
public:
    // Starts a frame, clearing as asked. targetWindow null means the device's
    // window; sourceRect null means the whole back buffer.
    virtual bool beginFrame(bool clearBackBuffer, bool clearZBuffer, color clearColor, void* targetWindow,
                            const rectInt* sourceRect) = 0;
    // Presents the frame and counts it.
    virtual bool endFrame() = 0;

    virtual bool hasFeature(VideoFeature feature) const = 0;
    // Switches a feature off (or back on) for hasFeature of the real drivers.
    virtual void setFeatureEnabled(VideoFeature feature, bool enabled) = 0;

    virtual bool prepare3DMode() = 0;
    // 2-D drawing with the current material (the quad batcher and the 2-D shapes).
    virtual bool prepare2DMaterialMode() = 0;

    virtual void setTransform(TransformState state, const matrix4x4& matrix) = 0;
    virtual const matrix4x4& getTransform(TransformState state) const = 0;

    virtual void setMaterial(const Material& material) = 0;

    // A texture made from image; null for a null image.
    virtual Texture* addTexture(Image* image) = 0;
    // A texture made from a new image of unset pixels.
    virtual Texture* addTexture(const size2du& size, ColorFormat format) = 0;
    virtual Texture* createRenderTarget(const size2du& size, u32 formatCode) = 0;

    // Makes every texel equal to the texel at position transparent.
    virtual void applyColorKey(Texture* texture, vector2di position) = 0;
    // Makes every texel of keyColor (alpha ignored) transparent.
    virtual void applyColorKey(Texture* texture, color keyColor) = 0;

    virtual bool setRenderTarget(u32 kind, bool clearBackBuffer, bool clearZBuffer, color clearColor) = 0;
    // Draws into texture from now on; null returns to the screen.
    virtual bool setRenderTarget(Texture* texture, bool clearBackBuffer, bool clearZBuffer, color clearColor) = 0;

    virtual void setViewport(const rectInt& area) = 0;
    virtual const rectInt& getViewport() const = 0;

    // A driver texture uploaded from image.
    virtual Texture* createTextureFromImage(Image* image) = 0;

    // The one drawing primitive: primitiveCount primitives of primitiveType
    // from vertices of vertexType, through indices of indexType (null: in
    // vertex order).
    virtual void drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                                VertexType vertexType, IndexType indexType, PrimitiveType primitiveType) = 0;
    // Shorthands over drawPrimitives with 16-bit indices.
    virtual void drawTriangleList(const VertexTangents* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) = 0;
    virtual void drawTriangleList(const VertexNormalTwoTCoords* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) = 0;
    virtual void drawTriangleList(const VertexNormal* vertices, u32 vertexCount, const u16* indices,
                                  u32 triangleCount) = 0;
    virtual void drawTriangleFan(const VertexNormalTwoTCoords* vertices, u32 vertexCount, const u16* indices,
                                 u32 triangleCount) = 0;
    virtual void drawTriangleFan(const VertexNormal* vertices, u32 vertexCount, const u16* indices,
                                 u32 triangleCount) = 0;

    // The source part of texture stretched over destination; colors (null:
    // four times white) are the corners upper-left, lower-left, lower-right,
    // upper-right.
    virtual void drawImage(Texture* texture, const rectInt& destination, const rectInt& source, const rectInt* clip,
                           const color* colors, bool useAlphaChannel) = 0;
    // Draws sourceRects[indices[i]] for each i, left to right from position:
    // each step advances by the rectangle's width plus kerning.
    virtual void drawImageRow(Texture* texture, vector2di position, const array<rectInt>& sourceRects,
                              const array<s32>& indices, s32 kerning, const rectInt* clip, color tint,
                              bool useAlphaChannel) = 0;
    // The source part of texture at position, unscaled.
    virtual void drawImage(Texture* texture, vector2di position, const rectInt& source, const rectInt* clip, color tint,
                           bool useAlphaChannel) = 0;
    // The whole picture of texture at position.
    virtual void drawImage(Texture* texture, vector2di position) = 0;

    virtual void drawRectangle(const rectInt& area, color upperLeft, color upperRight, color lowerLeft,
                               color lowerRight, const rectInt* clip) = 0;
    virtual void drawRectangle(color fill, const rectInt& area, const rectInt* clip) = 0;
    virtual void drawLine(const vector2d& start, const vector2d& end, color lineColor) = 0;
    virtual void drawPixel(u32 x, u32 y, color pixelColor) = 0;
    // The outline of a regular polygon of vertexCount corners on a circle.
    virtual void drawPolygon(const vector2d& center, f32 radius, color lineColor, s32 vertexCount) = 0;

    virtual void drawShadowVolume(const vector3d* triangles, u32 vertexCount, bool zFail) = 0;
    virtual void drawShadowOverlay(bool clearStencil, color upperLeft, color upperRight, color lowerLeft,
                                   color lowerRight) = 0;

    virtual void drawBuffer(const MeshBuffer* mesh) = 0;

    virtual void setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog, bool rangeFog) = 0;

    virtual const size2du& getScreenSize() const = 0;
    virtual u32 getScreenBits() const = 0;
    // Format of the back buffer.
    virtual ColorFormat getColorFormat() const = 0;
    virtual const size2du& getRenderTargetSize() const = 0;

    virtual s32 getFPS() const = 0;
    virtual u32 getPrimitiveCount(PrimitiveCountMode mode) const = 0;

    virtual void clearLights() = 0;
    // Appends a copy of light; answers its index.
    virtual s32 addLight(const Light& light) = 0;
    virtual u32 getMaxLights() const = 0;
    virtual u32 getLightCount() const = 0;
    virtual void enableLight(u32 index, bool enabled) = 0;
    // Null for an index at or past the count.
    virtual const Light* getLight(u32 index) const = 0;

    virtual const wchar* getName() const = 0;
    virtual u32 getMaxPrimitives() const = 0;

    // Sets or clears flag (TextureCreationFlag bits) and answers the new set.
    virtual u32 setTextureFlag(u32 flag, bool enabled) = 0;
    // True when any bit of flag is set.
    virtual bool getTextureFlag(u32 flag) const = 0;

    // An image over data (see Image's data-taking constructor).
    virtual Image* createImage(ColorFormat format, const size2du& size, void* data, bool useDataAsIs,
                               bool ownsPixels) = 0;

    // The window's client area became size.
    virtual void onResize(const size2du& size) = 0;

    // Material renderers, by material type. registerMaterialRenderer puts
    // renderer (taking a reference) at index, or at the end for a negative
    // index, and answers the index; -1 for a null renderer. name null means
    // the built-in name of the type, or none past the built-in types.
    virtual s32 registerMaterialRenderer(s32 index, MaterialRenderer* renderer, const char* name) = 0;
    virtual MaterialRenderer* materialRendererAt(u32 index) const = 0;
    virtual u32 materialRendererCount() const = 0;
    virtual const char* materialRendererName(u32 index) const = 0;
    // Renames a renderer added after the built-in ones; answers index.
    virtual s32 renameMaterialRenderer(u32 index, const char* name) = 0;

    virtual Properties* createPropertiesFromMaterial(const Material& material) = 0;
    virtual void fillMaterialFromProperties(Material& material, const Properties* properties) = 0;

    virtual const NativeHandles& getNativeHandles() const = 0;
    virtual DriverType getDriverType() const = 0;
    virtual ShaderProgramFactory* getShaderProgramFactory() = 0;
    // Never null: every driver owns one.
    virtual QuadBatcher* getQuadBatcher() = 0;

    virtual void clearZBuffer() = 0;
    // A new image of the back buffer, or null.
    virtual Image* captureScreen() = 0;

    // User clip planes: points with a*x + b*y + c*z + d < 0 are cut away.
    virtual bool setClipEquation(u32 index, const f32 equation[4], bool enable) = 0;
    virtual void enableClipEquation(u32 index, bool enable) = 0;

    virtual void setScissorRect(const rectInt& area) = 0;
    virtual const rectInt& getScissorRect() const = 0;
    virtual void enableScissor(bool enable) = 0;
    virtual bool isScissorEnabled() const = 0;

    virtual void setAmbientLight(const colorf& ambient) = 0;
    // The graphics adapter, as the driver describes it.
    virtual string getAdapterText() const = 0;
    // Bytes of texture data the driver's textures hold.
    virtual u32 getTextureMemory() const = 0;
};

} // namespace qe
