#pragma once

// Material: the whole render state of one draw. Its type picks the material
// renderer from the driver's list; the rest are colours, type parameters, up
// to four texture layers and the switches the renderers apply. Nodes keep
// one each, the quad batcher batches by it, and the driver applies it through
// the renderer of its type. A plain value: copies own their texture matrices.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"

#include <cstddef>
#include <cstring>

namespace qe {

class ITextureResource;

// The built-in material types; shader materials add types after them.
namespace MaterialType {
inline constexpr s32 Solid = 0;
inline constexpr s32 Solid2Layer = 1;
inline constexpr s32 Lightmap = 2;
inline constexpr s32 LightmapAdd = 3;
inline constexpr s32 LightmapM2 = 4;
inline constexpr s32 LightmapM4 = 5;
inline constexpr s32 LightmapLighting = 6;
inline constexpr s32 LightmapLightingM2 = 7;
inline constexpr s32 LightmapLightingM4 = 8;
inline constexpr s32 DetailMap = 9;
inline constexpr s32 SphereMap = 10;
inline constexpr s32 Reflection2Layer = 11;
inline constexpr s32 TransparentAddColor = 12;
inline constexpr s32 TransparentAlphaChannel = 13; // typeParam: alpha reference, 0 meaning 0.5
inline constexpr s32 TransparentAlphaChannelRef = 14;
inline constexpr s32 TransparentVertexAlpha = 15;
inline constexpr s32 TransparentReflection2Layer = 16;
inline constexpr s32 NormalMapSolid = 17;
inline constexpr s32 NormalMapTransparentAddColor = 18;
inline constexpr s32 NormalMapTransparentVertexAlpha = 19;
inline constexpr s32 ParallaxMapSolid = 20;
inline constexpr s32 ParallaxMapTransparentAddColor = 21;
inline constexpr s32 ParallaxMapTransparentVertexAlpha = 22;
inline constexpr s32 OneTextureBlend = 23; // typeParam: packed blend set-up (packBlendSetup)
inline constexpr s32 SpriteColorModulate = 24;
inline constexpr s32 SpriteColorAdd = 25;
inline constexpr s32 Sprite2TAlphaModulateColorModulate = 26;
inline constexpr s32 Sprite2TAlphaModulateColorAdd = 27;
inline constexpr s32 Sprite2TAlphaModulateColor2 = 28;
} // namespace MaterialType

inline constexpr u32 kBuiltInMaterialTypeCount = 29;

// "solid", "solid_2layer", ...: the default name of a built-in type in the
// driver's renderer list; null outside the built-in range.
const char* builtInMaterialTypeName(s32 type);

// Texture addressing of a layer.
namespace TextureWrap {
inline constexpr u8 Repeat = 0;
inline constexpr u8 Clamp = 1;
inline constexpr u8 ClampToEdge = 2;
inline constexpr u8 ClampToBorder = 3;
inline constexpr u8 MirroredRepeat = 4;
} // namespace TextureWrap

// Bits of Material::colorMask: the channels that are written.
namespace ColorMaskBit {
inline constexpr u8 Alpha = 1;
inline constexpr u8 Red = 2;
inline constexpr u8 Green = 4;
inline constexpr u8 Blue = 8;
inline constexpr u8 All = 15;
} // namespace ColorMaskBit

// Values of Material::colorMaterial: which material colour follows the vertex colour.
namespace ColorMaterialMode {
inline constexpr u8 None = 0;
inline constexpr u8 Diffuse = 1;
inline constexpr u8 Ambient = 2;
inline constexpr u8 Emissive = 3;
inline constexpr u8 Specular = 4;
inline constexpr u8 DiffuseAndAmbient = 5;
} // namespace ColorMaterialMode

// Values of Material::zBuffer: the depth test.
namespace DepthTest {
inline constexpr u8 Off = 0;
inline constexpr u8 LessEqual = 1;
inline constexpr u8 Equal = 2;
inline constexpr u8 Less = 3;
inline constexpr u8 NotEqual = 4;
inline constexpr u8 GreaterEqual = 5;
inline constexpr u8 Greater = 6;
inline constexpr u8 Always = 7;
} // namespace DepthTest

// Bits of Material::antiAliasing.
namespace AntiAliasingMode {
inline constexpr u8 MultiSample = 1;
inline constexpr u8 MultiSampleSimple = 2;
inline constexpr u8 LineSmooth = 4;
inline constexpr u8 PointSmooth = 8;
inline constexpr u8 AlphaToCoverage = 16;
inline constexpr u8 Default = MultiSample | LineSmooth;
} // namespace AntiAliasingMode

// Blend factors of the one-texture blend material.
enum class BlendFactor : u8
{
    Zero = 0,
    One = 1,
    DestColor = 2,
    OneMinusDestColor = 3,
    SourceColor = 4,
    OneMinusSourceColor = 5,
    SourceAlpha = 6,
    OneMinusSourceAlpha = 7,
    DestAlpha = 8,
    OneMinusDestAlpha = 9,
    SourceAlphaSaturate = 10,
};

struct BlendSetup
{
    BlendFactor source = BlendFactor::Zero;
    BlendFactor destination = BlendFactor::Zero;
    u32 colorScale = 0; // 1, 2 or 4 when packed by packBlendSetup
};

// The typeParam of a one-texture blend material: the whole number with the
// destination factor in the lowest byte, the source factor in the next and
// the colour scale in the third.
f32 packBlendSetup(BlendFactor source, BlendFactor destination, u32 colorScale);

// Reads typeParam back (truncated to a whole number); a factor code outside
// the enumeration reads as Zero, and so does every part of a value that is
// not a number of the packed range.
BlendSetup unpackBlendSetup(f32 typeParam);

// One texture layer, for texture unit 0 to 3.
class MaterialLayer
{
public:
    MaterialLayer() = default;
    MaterialLayer(const MaterialLayer& other);
    ~MaterialLayer();

    // Copies the texture pointer, the matrix (into a matrix of this layer's
    // own, or none when other has none) and the byte settings.
    MaterialLayer& operator=(const MaterialLayer& other);

    // The layer's own texture matrix, or null when it has none.
    const matrix4x4* getTextureMatrixPointer() const { return m_textureMatrix; }
    // The texture matrix; an identity matrix is made for the layer on first use.
    matrix4x4& getTextureMatrix();
    // Copies matrix into the layer's own matrix, making one when needed.
    void setTextureMatrix(const matrix4x4& matrix);

    // Not held: whoever owns the material keeps the resource alive.
    ITextureResource* texture = nullptr;
    u8 wrapMode = TextureWrap::Repeat;
    bool bilinearFilter = true;
    bool trilinearFilter = false;
    u8 anisotropicFilter = 0; // maximum anisotropy; 0 means 1
    s8 lodBias = 0;           // copied and compared; OpenGL does not apply it

private:
    // Fills what would be padding, so that equal layers hold equal bytes
    // (see Material::hasSameBytes).
    u8 m_unused[3] = {0, 0, 0};
    matrix4x4* m_textureMatrix = nullptr;
};

inline constexpr u32 kMaxMaterialLayers = 4;

class Material
{
public:
    Material() = default;
    // A full copy: all four layers, each with a matrix of its own.
    Material(const Material& other);
    ~Material() = default;

    // Copies type, colours and floats; only the first other.layerCount
    // layers (the later ones keep what they held, but layerCount hides
    // them); then layerCount and every switch.
    Material& operator=(const Material& other);

    // Field by field; of the layers only the first layerCount (this
    // material's). Layer matrices compare by pointer: separate copies of
    // one matrix differ, so copies of a material with a texture matrix are
    // never equal.
    bool operator!=(const Material& other) const;
    bool operator==(const Material& other) const { return !(*this != other); }

    // True when both materials hold the same bytes (of the layers, those in
    // use), which makes them draw the same: a cheap test that the quad
    // batcher asks before operator!=. Equal materials can still fail it
    // (floats of -0 and 0), and materials with the same NaN in a float pass
    // it although operator!= calls them different.
    bool hasSameBytes(const Material& other) const;

    // layerCount limited to the four layers there are.
    u32 getUsedLayerCount() const { return layerCount < kMaxMaterialLayers ? layerCount : kMaxMaterialLayers; }

    s32 type = MaterialType::Solid;
    color ambientColor{0xFFFFFFFFu};
    color diffuseColor{0xFFFFFFFFu};
    color emissiveColor{0u};
    color specularColor{0xFFFFFFFFu}; // used only with a shininess other than 0
    f32 shininess = 0.0f;
    f32 typeParam = 0.0f;                // meaning depends on the type
    f32 typeParam2 = 0.0f;               // no built-in renderer reads it
    f32 thickness = 1.0f;                // point size and line width
    u32 layerCount = kMaxMaterialLayers; // renderers use layer n only when layerCount > n
    u8 colorMask = ColorMaskBit::All;
    u8 colorMaterial = ColorMaterialMode::Diffuse;
    bool wireframe = false;
    bool pointCloud = false; // when not wireframe
    bool gouraudShading = true;
    bool lighting = true;
    bool zWriteEnable = true;
    bool backfaceCulling = true;
    bool frontfaceCulling = false; // read by the Direct3D drivers only
    bool fogEnable = false;
    bool normalizeNormals = false;
    bool additiveBlending = false; // sprite types blend the destination with one instead of 1 - source alpha
    u8 zBuffer = DepthTest::LessEqual;
    u8 antiAliasing = AntiAliasingMode::Default;

private:
    u8 m_unused[2] = {0, 0}; // as in MaterialLayer: no padding bytes

public:
    MaterialLayer layers[kMaxMaterialLayers];
};

// Every byte of both classes belongs to a field, and the layers start at byte
// 56: hasSameBytes depends on it.
static_assert(sizeof(MaterialLayer) == 2 * sizeof(void*) + 8);
static_assert(sizeof(Material) == 56 + kMaxMaterialLayers * sizeof(MaterialLayer));

namespace detail {

inline u64 materialWord(const unsigned char* bytes, std::size_t offset)
{
    u64 word;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

} // namespace detail

inline bool Material::hasSameBytes(const Material& other) const
{
    // Straight-line word compares: the quad batcher asks this for every quad.
    // The fields before the layers, then the layers in use (layerCount is
    // among the fields, so both sides count alike).
    using detail::materialWord;
    const unsigned char* a = reinterpret_cast<const unsigned char*>(this);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&other);
    u64 difference = (materialWord(a, 0) ^ materialWord(b, 0)) | (materialWord(a, 8) ^ materialWord(b, 8)) |
                     (materialWord(a, 16) ^ materialWord(b, 16)) | (materialWord(a, 24) ^ materialWord(b, 24)) |
                     (materialWord(a, 32) ^ materialWord(b, 32)) | (materialWord(a, 40) ^ materialWord(b, 40)) |
                     (materialWord(a, 48) ^ materialWord(b, 48));
    static_assert(sizeof(MaterialLayer) <= 24);
    const u32 used = getUsedLayerCount();
    for (u32 layer = 0; layer < used; ++layer) {
        const std::size_t offset = 56 + layer * sizeof(MaterialLayer);
        difference |=
            (materialWord(a, offset) ^ materialWord(b, offset)) |
            (materialWord(a, offset + 8) ^ materialWord(b, offset + 8)) |
            (materialWord(a, offset + sizeof(MaterialLayer) - 8) ^ materialWord(b, offset + sizeof(MaterialLayer) - 8));
    }
    return difference == 0;
}

} // namespace qe
