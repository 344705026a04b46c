/*
 * Implements the material value type: type-name lookup, packing of the one-texture blend set-up
 * into a float typeParam, and the copying and comparison of layers and materials. MaterialLayer
 * owns its texture matrix through a raw pointer. It makes the matrix lazily, deletes it in its
 * destructor and deep-copies it on assignment. Material copies and compares its layers through
 * those members.
 */
#include "engine/video/driver/Material.h"

namespace qe {

namespace {

// Indexed by the MaterialType values 0 to 28, so its order must follow theirs.
const char* const kBuiltInMaterialTypeNames[kBuiltInMaterialTypeCount] = {
    "solid",
    "solid_2layer",
    "lightmap",
    "lightmap_add",
    "lightmap_m2",
    "lightmap_m4",
    "lightmap_light",
    "lightmap_light_m2",
    "lightmap_light_m4",
    "detail_map",
    "sphere_map",
    "reflection_2layer",
    "trans_add",
    "trans_alphach",
    "trans_alphach_ref",
    "trans_vertex_alpha",
    "trans_reflection_2layer",
    "normalmap_solid",
    "normalmap_trans_add",
    "normalmap_trans_vertexalpha",
    "parallaxmap_solid",
    "parallaxmap_trans_add",
    "parallaxmap_trans_vertexalpha",
    "onetexture_blend",
    "sprite_color_modulate",
    "sprite_color_add",
    "sprite_2t_alpha_modulate_color_modulate",
    "sprite_2t_alpha_modulate_color_add",
    "sprite_2t_alpha_modulate_color2",
};

BlendFactor blendFactorFromCode(u32 code)
{
    // Codes 0 to 10 map to themselves; anything higher, such as 11 or 255, becomes Zero.
    return code <= static_cast<u32>(BlendFactor::SourceAlphaSaturate) ? static_cast<BlendFactor>(code)
                                                                      : BlendFactor::Zero;
}

} // namespace

const char* builtInMaterialTypeName(s32 type)
{
    // Shader material types, numbered from 29 on, get null just like negative ones.
    if (type < 0 || static_cast<u32>(type) >= kBuiltInMaterialTypeCount)
        return nullptr;
    return kBuiltInMaterialTypeNames[type];
}

f32 packBlendSetup(BlendFactor source, BlendFactor destination, u32 colorScale)
{
    // colorScale is cut to 8 bits, so packed stays below 2^24 and the float holds it exactly.
    // SourceAlpha (6), OneMinusSourceAlpha (7) and scale 2 pack to 0x020607 = 132615.
    const u32 packed = ((colorScale & 0xFFu) << 16) | (static_cast<u32>(source) << 8) | static_cast<u32>(destination);
    return static_cast<f32>(packed);
}

BlendSetup unpackBlendSetup(f32 typeParam)
{
    // Converting a float outside the integer range is undefined: such values
    // (and NaN) unpack as all zero.
    if (!(typeParam > -2147483648.0f && typeParam < 4294967296.0f))
        return BlendSetup();
    // Going through s64 lets negative values wrap instead of being undefined: -1.0 becomes
    // 0xFFFFFFFF, which reads as Zero, Zero and colorScale 255. 132615 reads back as destination
    // 7, source 6 and scale 2.
    const u32 packed = static_cast<u32>(static_cast<s64>(typeParam));
    BlendSetup setup;
    setup.destination = blendFactorFromCode(packed & 0xFFu);
    setup.source = blendFactorFromCode((packed >> 8) & 0xFFu);
    setup.colorScale = (packed >> 16) & 0xFFu;
    return setup;
}

MaterialLayer::MaterialLayer(const MaterialLayer& other)
{
    *this = other;
}

MaterialLayer::~MaterialLayer()
{
    // The layer is the matrix's only owner: copies never share it.
    delete m_textureMatrix;
}

MaterialLayer& MaterialLayer::operator=(const MaterialLayer& other)
{
    if (this == &other)
        return *this;
    texture = other.texture;
    // A source layer without a matrix makes this one drop its own, so both report null from
    // getTextureMatrixPointer.
    if (!other.m_textureMatrix) {
        delete m_textureMatrix;
        m_textureMatrix = nullptr;
    } else if (m_textureMatrix != other.m_textureMatrix) {
        setTextureMatrix(*other.m_textureMatrix);
    }
    wrapMode = other.wrapMode;
    bilinearFilter = other.bilinearFilter;
    trilinearFilter = other.trilinearFilter;
    anisotropicFilter = other.anisotropicFilter;
    lodBias = other.lodBias;
    return *this;
}

matrix4x4& MaterialLayer::getTextureMatrix()
{
    // Allocated on the first call; the reference stays valid until an assignment from a layer
    // without a matrix deletes it.
    if (!m_textureMatrix)
        m_textureMatrix = new matrix4x4;
    return *m_textureMatrix;
}

void MaterialLayer::setTextureMatrix(const matrix4x4& matrix)
{
    if (m_textureMatrix)
        *m_textureMatrix = matrix;
    else
        m_textureMatrix = new matrix4x4(matrix);
}

Material::Material(const Material& other)
{
    *this = other;
    // operator= copies only the layers in use; the rest are copied here, so a new copy matches
    // other in all four layers.
    for (u32 i = getUsedLayerCount(); i < kMaxMaterialLayers; ++i)
        layers[i] = other.layers[i];
}

Material& Material::operator=(const Material& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    ambientColor = other.ambientColor;
    diffuseColor = other.diffuseColor;
    emissiveColor = other.emissiveColor;
    specularColor = other.specularColor;
    shininess = other.shininess;
    typeParam = other.typeParam;
    typeParam2 = other.typeParam2;
    thickness = other.thickness;
    // Deliberately only the layers in use: the others keep their contents.
    const u32 used = other.getUsedLayerCount();
    for (u32 i = 0; i < used; ++i)
        layers[i] = other.layers[i];
    layerCount = other.layerCount;
    colorMask = other.colorMask;
    colorMaterial = other.colorMaterial;
    wireframe = other.wireframe;
    pointCloud = other.pointCloud;
    gouraudShading = other.gouraudShading;
    lighting = other.lighting;
    zWriteEnable = other.zWriteEnable;
    backfaceCulling = other.backfaceCulling;
    frontfaceCulling = other.frontfaceCulling;
    fogEnable = other.fogEnable;
    normalizeNormals = other.normalizeNormals;
    additiveBlending = other.additiveBlending;
    zBuffer = other.zBuffer;
    antiAliasing = other.antiAliasing;
    return *this;
}

bool Material::operator!=(const Material& other) const
{
    // The quad batcher asks this for every quad: the cheap, likely-different
    // fields come first.
    if (type != other.type || layerCount != other.layerCount)
        return true;
    // layerCount matched above, so both materials use the same number of layers.
    const u32 used = getUsedLayerCount();
    for (u32 i = 0; i < used; ++i) {
        const MaterialLayer& mine = layers[i];
        const MaterialLayer& theirs = other.layers[i];
        // Texture resources also compare by address.
        if (mine.texture != theirs.texture || mine.getTextureMatrixPointer() != theirs.getTextureMatrixPointer() ||
            mine.wrapMode != theirs.wrapMode || mine.bilinearFilter != theirs.bilinearFilter ||
            mine.trilinearFilter != theirs.trilinearFilter || mine.anisotropicFilter != theirs.anisotropicFilter ||
            mine.lodBias != theirs.lodBias)
            return true;
    }
    // Every remaining field counts, including typeParam2 and frontfaceCulling, which some drivers
    // ignore, so a difference in those alone still makes the materials unequal.
    return !(ambientColor == other.ambientColor) || !(diffuseColor == other.diffuseColor) ||
           !(emissiveColor == other.emissiveColor) || !(specularColor == other.specularColor) ||
           shininess != other.shininess || typeParam != other.typeParam || typeParam2 != other.typeParam2 ||
           thickness != other.thickness || wireframe != other.wireframe || pointCloud != other.pointCloud ||
           gouraudShading != other.gouraudShading || lighting != other.lighting || zBuffer != other.zBuffer ||
           zWriteEnable != other.zWriteEnable || backfaceCulling != other.backfaceCulling ||
           frontfaceCulling != other.frontfaceCulling || fogEnable != other.fogEnable ||
           normalizeNormals != other.normalizeNormals || additiveBlending != other.additiveBlending ||
           antiAliasing != other.antiAliasing || colorMask != other.colorMask || colorMaterial != other.colorMaterial;
}

} // namespace qe
