/*
 * Implements a video driver that draws nothing but keeps the bookkeeping a driver needs. The
 * triangle-list, triangle-fan, polygon and mesh-buffer draw calls end in drawPrimitives, which
 * only adds to the frame's primitive count. beginFrame resets that count and endFrame passes it,
 * with the timer's wall time, to the counter that getPrimitiveCount reads. It also stores feature
 * switches, lights, fog, scissor and texture creation flags, and keeps the table of material
 * renderers. It applies color keys to lockable textures and reads shader program files into text
 * before passing that text to the add*Material calls. createNullDriver builds the driver and fills
 * every built-in material slot.
 */
#include "engine/video/driver/NullVideoDriver.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/system/Timer.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/MeshBuffer.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/image/ColorConversion.h"
#include "engine/video/image/Image.h"

#include <cmath>
#include <memory>
#include <new>

namespace qe {

namespace {

// Ored into each A8R8G8B8 texel and into the key before they are compared, so the alpha byte never
// decides a match; e.g. texel 0x00112233 is compared as 0xFF112233.
constexpr u32 kOpaqueArgb = 0xFF000000u;
// The top bit of an A1R5G5B5 texel is its alpha bit; it is ored in the same way, so only the color
// bits decide a match.
constexpr u16 kOpaqueA1R5G5B5 = 0x8000u;

// A driver sizes its screen from the creation parameters; a size of -1 (keep
// the given window's size) has been resolved by the device before.
u32 screenSide(s32 side)
{
    // Zero and negative sides clamp to 0, e.g. -5 gives 0 and 800 gives 800, so the viewport and
    // screen size are never negative.
    return side > 0 ? static_cast<u32>(side) : 0u;
}

// The whole program file in a zero-terminated buffer; null for no file or an
// empty one.
std::unique_ptr<char[]> readProgramText(IInputFile* file)
{
    if (!file)
        return nullptr;
    // A zero size or a negative (error) size gives no text, as does a failed allocation below.
    const s32 size = file->getSize();
    if (size <= 0)
        return nullptr;
    // One byte more than the file holds, for the terminator; nothrow yields null on a failed
    // allocation instead of throwing.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<std::size_t>(size) + 1]);
    if (!text)
        return nullptr;
    const s32 read = file->read(text.get(), size);
    // The terminator goes right after the bytes actually read, so a short read gives a shorter
    // string and a failed read an empty one; e.g. a 10-byte file read whole puts it at text[10].
    text[read > 0 ? static_cast<std::size_t>(read) : 0] = '\0';
    return text;
}

// The two program texts of a shader material; a file given for both
// programs is read twice from its start.
struct ProgramTexts
{
    std::unique_ptr<char[]> vertex;
    std::unique_ptr<char[]> pixel;
};

// A null file gives a null text, which the add*Material calls receive as a missing program.
ProgramTexts readProgramTexts(IInputFile* vertexFile, IInputFile* pixelFile)
{
    ProgramTexts texts;
    texts.vertex = readProgramText(vertexFile);
    // Reading the vertex text left the shared file at its end; without the seek, the pixel read
    // would start there and get nothing.
    if (pixelFile && pixelFile == vertexFile)
        pixelFile->seek(0);
    texts.pixel = readProgramText(pixelFile);
    return texts;
}

// Opens the named program files (an empty name: no such program); false,
// with a log line, when a named file cannot be opened.
bool openProgramFiles(FileSystem* fileSystem, const stringw& vertexName, const stringw& pixelName,
                      RefPtr<IInputFile>& vertexFile, RefPtr<IInputFile>& pixelFile)
{
    // A file is opened only for a non-empty name; a skipped name counts as success, and only a
    // failed open counts as failure.
    const auto open = [fileSystem](const stringw& name, const char* failure, RefPtr<IInputFile>& file) {
        if (name.empty())
            return true;
        // With no file system the file stays null, so the open is logged and fails.
        file = RefPtr<IInputFile>::adopt(fileSystem ? fileSystem->createReadFile(name) : nullptr);
        if (!file)
            logLine(LogLevel::WRN, failure, name);
        return static_cast<bool>(file);
    };
    // && stops after a failed vertex file, so the pixel file is then not opened and only one
    // warning is logged.
    return open(vertexName, "Could not open vertex shader program file: ", vertexFile) &&
           open(pixelName, "Could not open pixel shader program file: ", pixelFile);
}

// Every word of a locked A8R8G8B8 texture becomes opaque, or transparent
// black when it then equals key (which has full alpha).
void keyArgbTexels(u8* data, u32 rows, u32 pitch, u32 key)
{
    // Rows advance by the pitch rounded down to whole 4-byte words; e.g. pitch 1024 gives 256
    // words per row, 1024 bytes apart.
    const u32 rowStep = pitch & ~3u;
    for (u32 row = 0; row < rows; ++row) {
        u8* word = data + static_cast<std::size_t>(row) * rowStep;
        for (u32 i = 0; i < pitch / 4; ++i, word += 4) {
            // Full alpha is forced first, so a texel that differs from the key only in alpha still
            // matches; a match is stored as 0 (transparent black), and every other texel is stored
            // opaque.
            const u32 texel = loadPixel32(word) | kOpaqueArgb;
            storePixel32(word, texel == key ? 0u : texel);
        }
    }
}

// The same for A1R5G5B5, whose alpha is the top bit.
void keyA1R5G5B5Texels(u8* data, u32 rows, u32 pitch, u16 key)
{
    const u32 rowStep = pitch & ~1u;
    for (u32 row = 0; row < rows; ++row) {
        u8* word = data + static_cast<std::size_t>(row) * rowStep;
        for (u32 i = 0; i < pitch / 2; ++i, word += 2) {
            // E.g. with key 0x801F, both 0x001F and 0x801F become 0, while 0x0020 is stored as
            // 0x8020.
            const u16 texel = static_cast<u16>(loadPixel16(word) | kOpaqueA1R5G5B5);
            storePixel16(word, texel == key ? u16(0) : texel);
        }
    }
}

// Keys texture by keyColor, or by its texel at position when one is given.
void applyColorKeyTo(Texture* texture, const vector2di* position, color keyColor)
{
    if (!texture)
        return;
    const ColorFormat format = texture->getColorFormat();
    // Only the two layouts that the loops above handle are keyed; any other format is logged and
    // the texture is left untouched.
    if (format != ColorFormat::A1R5G5B5 && format != ColorFormat::A8R8G8B8) {
        getLogger()->log("Error: Unsupported texture color format for making color key channel.", LogLevel::ERR);
        return;
    }
    // From here on, every exit unlocks the texture again.
    u8* data = static_cast<u8*>(texture->lock(false));
    if (!data) {
        getLogger()->log("Could not lock texture for making color key channel.", LogLevel::ERR);
        return;
    }

    const size2du& size = texture->getSize();
    const u32 pitch = texture->getPitch();
    // The texel size serves both the bounds check and the address of the key texel.
    const u32 bytes = format == ColorFormat::A8R8G8B8 ? 4u : 2u;
    const u8* keyTexel = nullptr;
    if (position) {
        // The key texel is read through the pitch, and only from inside the
        // texture: a position outside it keys nothing.
        const bool inside = position->x >= 0 && position->y >= 0 && static_cast<u32>(position->x) < size.width &&
                            static_cast<u32>(position->y) < size.height &&
                            (static_cast<u64>(position->x) + 1) * bytes <= pitch;
        // E.g. x = 9 in a 10-wide A8R8G8B8 texture with pitch 40 passes, since (9+1)*4 = 40, while
        // x = 10 fails the width test; the u64 product cannot wrap for large x.
        if (!inside) {
            texture->unlock();
            return;
        }
        // The key texel lies y rows of pitch bytes down and x texels of 'bytes' each across.
        keyTexel = data + static_cast<std::size_t>(position->y) * pitch + static_cast<std::size_t>(position->x) * bytes;
    }

    if (format == ColorFormat::A8R8G8B8) {
        // The key gets full alpha like every texel in the loop, so a keyColor with any alpha value
        // can still match.
        const u32 key = (keyTexel ? loadPixel32(keyTexel) : keyColor.value) | kOpaqueArgb;
        keyArgbTexels(data, size.height, pitch, key);
    } else {
        // A given color is first converted from ARGB to the 16-bit layout, and then its top bit is
        // set.
        const u16 key =
            static_cast<u16>((keyTexel ? loadPixel16(keyTexel) : argbToA1R5G5B5(keyColor.value)) | kOpaqueA1R5G5B5);
        keyA1R5G5B5Texels(data, size.height, pitch, key);
    }
    texture->unlock();
}

} // namespace

// Viewport and screen size both start at the clamped creation size, so the first onResize sees a
// viewport that covers the whole screen. The timer made here is owned by the driver until setTimer
// replaces it.
NullVideoDriver::NullVideoDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
    : m_fileSystem(fileSystem),
      m_quadBatcher(nullptr),
      m_viewport(0, 0, static_cast<s32>(screenSide(parameters.width)), static_cast<s32>(screenSide(parameters.height))),
      m_screenSize(screenSide(parameters.width), screenSide(parameters.height)),
      m_screenBits(parameters.colorBits),
      m_timer(new Timer())
{
    // Called while this is still the null driver: every driver first logs
    // the null driver's name.
    printVersion();

    // Every feature starts enabled, even though hasFeature reports none as present.
    for (bool& enabled : m_featureEnabled)
        enabled = true;
    // The batcher is created before any other call can reach it and is released in the destructor
    // without a null check.
    m_quadBatcher = new QuadBatcher(this);
    // The driver holds its own reference to the file system and drops it in the destructor.
    if (m_fileSystem)
        m_fileSystem->addReference();
}

NullVideoDriver::~NullVideoDriver()
{
    if (m_fileSystem)
        m_fileSystem->release();
    m_quadBatcher->release();
    // Padding slots added by registerMaterialRenderer have no renderer and are skipped.
    for (MaterialRendererEntry& entry : m_materialRenderers)
        if (entry.renderer)
            entry.renderer->release();
    m_materialRenderers.clear();
    m_lights.clear();
    // Releases whichever timer is current: the one made in the constructor, or the last one given
    // to setTimer.
    m_timer->release();
}

void NullVideoDriver::setTimer(Timer* timer)
{
    // A null timer, or the one already held, changes nothing; otherwise the driver takes a
    // reference to the new timer and drops its reference to the old one.
    if (!timer || timer == m_timer)
        return;
    timer->addReference();
    m_timer->release();
    m_timer = timer;
}

bool NullVideoDriver::beginFrame(bool, bool, color, void*, const rectInt*)
{
    // Starts the count to which drawPrimitives adds during this frame.
    m_primitivesThisFrame = 0;
    return true;
}

bool NullVideoDriver::endFrame()
{
    // The frame's primitive total reaches the counter only here, so a frame without endFrame is
    // never counted.
    m_fpsCounter.countFrame(m_timer->getWallTime(), m_primitivesThisFrame);
    return true;
}

bool NullVideoDriver::hasFeature(VideoFeature) const
{
    return false;
}

void NullVideoDriver::setFeatureEnabled(VideoFeature feature, bool enabled)
{
    // Out-of-range feature values are ignored here, and isFeatureEnabled reports them as disabled.
    const u32 index = static_cast<u32>(feature);
    if (index < kVideoFeatureCount)
        m_featureEnabled[index] = enabled;
}

bool NullVideoDriver::isFeatureEnabled(VideoFeature feature) const
{
    const u32 index = static_cast<u32>(feature);
    return index < kVideoFeatureCount && m_featureEnabled[index];
}

bool NullVideoDriver::prepare3DMode()
{
    return false;
}

bool NullVideoDriver::prepare2DMaterialMode()
{
    return false;
}

void NullVideoDriver::setTransform(TransformState, const matrix4x4&)
{
}

const matrix4x4& NullVideoDriver::getTransform(TransformState state) const
{
    const u32 index = static_cast<u32>(state);
    // An unknown state gives the identity matrix instead of reading past the array; setTransform
    // stores nothing in this driver.
    return index < kTransformStateCount ? m_transforms[index] : matrix4x4::identity();
}

void NullVideoDriver::setMaterial(const Material&)
{
}

Texture* NullVideoDriver::addTexture(Image* image)
{
    // createTextureFromImage returns null here, so this driver yields no texture from either
    // addTexture form.
    return image ? createTextureFromImage(image) : nullptr;
}

Texture* NullVideoDriver::addTexture(const size2du& size, ColorFormat format)
{
    // The image is needed only to create the texture, so it is released right after.
    Image* image = new Image(ContentKey(), format, size);
    Texture* texture = createTextureFromImage(image);
    image->release();
    return texture;
}

Texture* NullVideoDriver::createRenderTarget(const size2du&, u32)
{
    return nullptr;
}

void NullVideoDriver::applyColorKey(Texture* texture, vector2di position)
{
    // Passing the position by address makes applyColorKeyTo take the key from that texel, so the
    // color argument is not used there.
    applyColorKeyTo(texture, &position, color());
}

void NullVideoDriver::applyColorKey(Texture* texture, color keyColor)
{
    applyColorKeyTo(texture, nullptr, keyColor);
}

bool NullVideoDriver::setRenderTarget(u32 kind, bool clearBackBuffer, bool clearZBuffer, color clearColor)
{
    // Only the screen kind is handled, by calling the texture form with a null texture; every
    // other kind fails.
    if (kind != RenderTargetKind::Screen)
        return false;
    return setRenderTarget(static_cast<Texture*>(nullptr), clearBackBuffer, clearZBuffer, clearColor);
}

bool NullVideoDriver::setRenderTarget(Texture*, bool, bool, color)
{
    return false;
}

void NullVideoDriver::setViewport(const rectInt&)
{
}

Texture* NullVideoDriver::createTextureFromImage(Image*)
{
    return nullptr;
}

void NullVideoDriver::drawPrimitives(const void*, u32, const void*, u32 primitiveCount, VertexType, IndexType,
                                     PrimitiveType)
{
    // The triangle lists, fans, drawPolygon and drawBuffer all end here; this driver only counts
    // their primitives for the frame.
    m_primitivesThisFrame += primitiveCount;
}

void NullVideoDriver::drawTriangleList(const VertexTangents* vertices, u32 vertexCount, const u16* indices,
                                       u32 triangleCount)
{
    drawPrimitives(vertices, vertexCount, indices, triangleCount, VertexType::Tangents, IndexType::U16,
                   PrimitiveType::Triangles);
}

void NullVideoDriver::drawTriangleList(const VertexNormalTwoTCoords* vertices, u32 vertexCount, const u16* indices,
                                       u32 triangleCount)
{
    drawPrimitives(vertices, vertexCount, indices, triangleCount, VertexType::NormalTwoTCoords, IndexType::U16,
                   PrimitiveType::Triangles);
}

void NullVideoDriver::drawTriangleList(const VertexNormal* vertices, u32 vertexCount, const u16* indices,
                                       u32 triangleCount)
{
    drawPrimitives(vertices, vertexCount, indices, triangleCount, VertexType::Normal, IndexType::U16,
                   PrimitiveType::Triangles);
}

void NullVideoDriver::drawTriangleFan(const VertexNormalTwoTCoords* vertices, u32 vertexCount, const u16* indices,
                                      u32 triangleCount)
{
    drawPrimitives(vertices, vertexCount, indices, triangleCount, VertexType::NormalTwoTCoords, IndexType::U16,
                   PrimitiveType::TriangleFan);
}

void NullVideoDriver::drawTriangleFan(const VertexNormal* vertices, u32 vertexCount, const u16* indices,
                                      u32 triangleCount)
{
    drawPrimitives(vertices, vertexCount, indices, triangleCount, VertexType::Normal, IndexType::U16,
                   PrimitiveType::TriangleFan);
}

void NullVideoDriver::drawImage(Texture*, const rectInt&, const rectInt&, const rectInt*, const color*, bool)
{
}

void NullVideoDriver::drawImageRow(Texture* texture, vector2di position, const array<rectInt>& sourceRects,
                                   const array<s32>& indices, s32 kerning, const rectInt* clip, color tint,
                                   bool useAlphaChannel)
{
    // Rectangles are drawn left to right from position; e.g. widths 8 and 10 with kerning 1 put
    // the second at x+9 and a third at x+20.
    for (const s32 index : indices) {
        // An index that names no rectangle draws nothing and does not advance.
        if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
            continue;
        const rectInt& source = sourceRects[static_cast<u32>(index)];
        drawImage(texture, position, source, clip, tint, useAlphaChannel);
        position.x += source.getWidth() + kerning;
    }
}

void NullVideoDriver::drawImage(Texture*, vector2di, const rectInt&, const rectInt*, color, bool)
{
}

void NullVideoDriver::drawImage(Texture* texture, vector2di position)
{
    if (!texture)
        return;
    // The whole image is the source rectangle, drawn untinted in white and without alpha blending.
    const size2du& size = texture->getImageSize();
    drawImage(texture, position, rectInt(0, 0, static_cast<s32>(size.width), static_cast<s32>(size.height)), nullptr,
              color(0xFFFFFFFFu), false);
}

void NullVideoDriver::drawRectangle(const rectInt&, color, color, color, color, const rectInt*)
{
}

void NullVideoDriver::drawRectangle(color fill, const rectInt& area, const rectInt* clip)
{
    // A single fill color becomes the same color at all four corners.
    drawRectangle(area, fill, fill, fill, fill, clip);
}

void NullVideoDriver::drawLine(const vector2d&, const vector2d&, color)
{
}

void NullVideoDriver::drawPixel(u32, u32, color)
{
}

void NullVideoDriver::drawPolygon(const vector2d& center, f32 radius, color lineColor, s32 vertexCount)
{
    // Fewer than three corners make no polygon, so nothing is drawn.
    if (vertexCount < 3)
        return;
    // The vertex array is a member reused between calls and emptied on each one.
    m_polygonVertices.clear();
    const f32 count = static_cast<f32>(vertexCount);
    for (s32 i = 0; i < vertexCount; ++i) {
        // Corner i lies at i/count of a full turn (2π radians); x uses sin and y uses cos, so with
        // 4 corners the angles are 0, π/2, π and 3π/2, and corner 0 is at (center.x, center.y +
        // radius).
        const f32 angle = static_cast<f32>(i) / count * 6.2831855f;
        m_polygonVertices.emplace_back(std::sin(angle) * radius + center.x, std::cos(angle) * radius + center.y, 0.0f,
                                       lineColor, 0.0f, 0.0f);
    }
    // Back to the first corner to close the outline.
    m_polygonVertices.push_back(m_polygonVertices.front());

    prepare2DMaterialMode();
    // The closing point gives vertexCount+1 points; joined as a line strip they make vertexCount
    // segments, which is the count passed.
    drawPrimitives(m_polygonVertices.data(), static_cast<u32>(m_polygonVertices.size()), nullptr,
                   static_cast<u32>(vertexCount), VertexType::Standard, IndexType::U16, PrimitiveType::LineStrip);
}

void NullVideoDriver::drawShadowVolume(const vector3d*, u32, bool)
{
}

void NullVideoDriver::drawShadowOverlay(bool, color, color, color, color)
{
}

void NullVideoDriver::drawBuffer(const MeshBuffer* mesh)
{
    if (!mesh)
        return;
    // Indices are always taken as 16-bit, as MeshBuffer hands them out; the primitive count and
    // kind come from the buffer's plain fields.
    drawPrimitives(mesh->getVertices(), mesh->getVertexCount(), mesh->getIndices(), mesh->primitiveCount,
                   mesh->getVertexType(), IndexType::U16, mesh->primitiveType);
}

void NullVideoDriver::setFog(color fogColor, u8 fogType, f32 start, f32 end, f32 density, bool pixelFog, bool rangeFog)
{
    // Fog settings are only stored by this driver.
    m_fog.fogColor = fogColor;
    m_fog.fogType = fogType;
    m_fog.start = start;
    m_fog.end = end;
    m_fog.density = density;
    m_fog.pixelFog = pixelFog;
    m_fog.rangeFog = rangeFog;
}

ColorFormat NullVideoDriver::getColorFormat() const
{
    return ColorFormat::R5G6B5;
}

const size2du& NullVideoDriver::getRenderTargetSize() const
{
    return m_screenSize;
}

// Each mode reads a figure from the counter fed by endFrame; a value outside the three modes gives
// 0.
u32 NullVideoDriver::getPrimitiveCount(PrimitiveCountMode mode) const
{
    switch (mode) {
    case PrimitiveCountMode::LastFrame:
        return m_fpsCounter.getPrimitivesDrawn();
    case PrimitiveCountMode::PerSecond:
        return m_fpsCounter.getPrimitivesPerSecond();
    case PrimitiveCountMode::SinceStart:
        return m_fpsCounter.getPrimitivesSinceStart();
    }
    return 0;
}

void NullVideoDriver::clearLights()
{
    m_lights.clear();
}

s32 NullVideoDriver::addLight(const Light& light)
{
    m_lights.push_back(light);
    // The new light's index is its position in the list; clearLights empties the list, so indices
    // then restart at 0.
    return static_cast<s32>(m_lights.size() - 1);
}

u32 NullVideoDriver::getMaxLights() const
{
    return 0;
}

void NullVideoDriver::enableLight(u32, bool)
{
}

const Light* NullVideoDriver::getLight(u32 index) const
{
    return index < m_lights.size() ? &m_lights[index] : nullptr;
}

const wchar* NullVideoDriver::getName() const
{
    return u"Null Device";
}

u32 NullVideoDriver::getMaxPrimitives() const
{
    // The largest u32, so checkPrimitiveCount accepts every count while this limit is in use.
    return 0xFFFFFFFFu;
}

u32 NullVideoDriver::setTextureFlag(u32 flag, bool enabled)
{
    constexpr u32 sizeFlags = TextureCreationFlag::Always16Bit | TextureCreationFlag::Always32Bit;
    // The two size flags exclude each other; clearing goes through the
    // virtual operation, so that a driver's own rules apply to it.
    if (enabled && (flag & sizeFlags) != 0) {
        setTextureFlag(TextureCreationFlag::Always16Bit, false);
        setTextureFlag(TextureCreationFlag::Always32Bit, false);
    }
    // Only the bits of flag are set or cleared, and the rest are kept; e.g. with flags 0b0101,
    // disabling 0b0100 gives 0b0001, and enabling 0b0010 gives 0b0111.
    m_textureCreationFlags = (enabled ? flag : 0u) | (m_textureCreationFlags & ~flag);
    return m_textureCreationFlags;
}

ColorFormat NullVideoDriver::getTextureFormatForImage(ColorFormat format) const
{
    // Without an alpha channel, alpha formats are first mapped to a plain layout, so the size
    // flags below act on the format without alpha.
    if (getTextureFlag(TextureCreationFlag::NoAlphaChannel)) {
        if (format == ColorFormat::A1R5G5B5 || format == ColorFormat::A4R4G4B4)
            format = ColorFormat::R5G6B5;
        else if (format == ColorFormat::A8R8G8B8)
            format = ColorFormat::R8G8B8;
    }
    const bool always16 = getTextureFlag(TextureCreationFlag::Always16Bit);
    const bool always32 = getTextureFlag(TextureCreationFlag::Always32Bit);
    // E.g. A1R5G5B5 with NoAlphaChannel and Always32Bit set becomes R5G6B5 and then A8R8G8B8; with
    // Always16Bit, A8R8G8B8 becomes A4R4G4B4 and keeps its alpha.
    switch (format) {
    case ColorFormat::A1R5G5B5:
    case ColorFormat::A4R4G4B4:
    case ColorFormat::R5G6B5:
        return always32 ? ColorFormat::A8R8G8B8 : format;
    case ColorFormat::R8G8B8:
        return always16 ? ColorFormat::R5G6B5 : format;
    case ColorFormat::A8R8G8B8:
        return always16 ? ColorFormat::A4R4G4B4 : format;
    }
    return ColorFormat::A8R8G8B8;
}

Image* NullVideoDriver::createImage(ColorFormat format, const size2du& size, void* data, bool useDataAsIs,
                                    bool ownsPixels)
{
    return new Image(ContentKey(), format, size, data, useDataAsIs, ownsPixels);
}

void NullVideoDriver::onResize(const size2du& size)
{
    // A viewport over the whole screen follows the screen; a smaller one stays.
    if (m_viewport.getWidth() == static_cast<s32>(m_screenSize.width) &&
        m_viewport.getHeight() == static_cast<s32>(m_screenSize.height))
        m_viewport = rectInt(0, 0, static_cast<s32>(size.width), static_cast<s32>(size.height));
    // The test above compares against the old size, so this store must follow it; e.g. an 800x600
    // viewport on an 800x600 screen grows with a resize to 1024x768, while a 400x300 viewport
    // stays as it is.
    m_screenSize = size;
}

s32 NullVideoDriver::registerMaterialRenderer(s32 index, MaterialRenderer* renderer, const char* name)
{
    if (!renderer)
        return -1;
    // A negative index appends after the last slot; e.g. with 20 entries the renderer goes into
    // slot 20.
    const u32 slot = index < 0 ? m_materialRenderers.size() : static_cast<u32>(index);
    // Without a given name, the slot's built-in type name is used; if that is null, the name
    // becomes empty below.
    const char* entryName = name ? name : builtInMaterialTypeName(static_cast<s32>(slot));
    // Slots up to the target are filled with entries named "null" that have no renderer;
    // materialRendererAt returns null for them.
    while (m_materialRenderers.size() < slot + 1)
        m_materialRenderers.push_back({string("null"), nullptr});

    MaterialRendererEntry& entry = m_materialRenderers[slot];
    // The new reference is taken before the old one is released, so registering the same renderer
    // again on its slot does not free it.
    renderer->addReference();
    // A renderer registered over another one replaces it.
    if (entry.renderer)
        entry.renderer->release();
    entry.renderer = renderer;
    entry.name = entryName ? entryName : "";
    return static_cast<s32>(slot);
}

s32 NullVideoDriver::addAndDropMaterialRenderer(s32 index, MaterialRenderer* renderer)
{
    // The table takes its own reference and then the caller's reference is dropped, so a freshly
    // created renderer is owned by the table alone; for a null renderer nothing is released.
    const s32 result = registerMaterialRenderer(index, renderer, nullptr);
    if (renderer)
        renderer->release();
    return result;
}

MaterialRenderer* NullVideoDriver::materialRendererAt(u32 index) const
{
    return index < m_materialRenderers.size() ? m_materialRenderers[index].renderer : nullptr;
}

const char* NullVideoDriver::materialRendererName(u32 index) const
{
    return index < m_materialRenderers.size() ? m_materialRenderers[index].name.c_str() : nullptr;
}

s32 NullVideoDriver::renameMaterialRenderer(u32 index, const char* name)
{
    // The built-in names stay.
    if (index >= kBuiltInMaterialTypeCount && index < m_materialRenderers.size())
        m_materialRenderers[index].name = name ? name : "";
    // The index is returned whether or not the name changed.
    return static_cast<s32>(index);
}

Properties* NullVideoDriver::createPropertiesFromMaterial(const Material&)
{
    // Each call returns a new, empty Properties object.
    return new Properties(nullptr);
}

void NullVideoDriver::fillMaterialFromProperties(Material&, const Properties*)
{
}

DriverType NullVideoDriver::getDriverType() const
{
    return DriverType::Null;
}

ShaderProgramFactory* NullVideoDriver::getShaderProgramFactory()
{
    return nullptr;
}

void NullVideoDriver::clearZBuffer()
{
}

Image* NullVideoDriver::captureScreen()
{
    return nullptr;
}

bool NullVideoDriver::setClipEquation(u32, const f32[4], bool)
{
    return false;
}

void NullVideoDriver::enableClipEquation(u32, bool)
{
}

void NullVideoDriver::setScissorRect(const rectInt& area)
{
    m_scissorRect = area;
}

void NullVideoDriver::enableScissor(bool enable)
{
    m_scissorEnabled = enable;
}

void NullVideoDriver::setAmbientLight(const colorf&)
{
}

string NullVideoDriver::getAdapterText() const
{
    return string("Not available on this driver.");
}

bool NullVideoDriver::checkPrimitiveCount(u32 count) const
{
    const u32 maximum = getMaxPrimitives();
    // A count above the limit is logged as an error, with both numbers.
    if (count <= maximum)
        return true;
    string message("Could not draw triangles, too many primitives(");
    message.appendUnsigned(count);
    message.append("), maxium is ");
    message.appendUnsigned(maximum);
    message.append(".");
    getLogger()->log(message, LogLevel::ERR);
    return false;
}

void NullVideoDriver::printVersion() const
{
    logLine(LogLevel::INF, "Using renderer: ", stringw(getName()));
}

s32 NullVideoDriver::addProgramMaterial(const char*, const char*, VertexShaderTarget, const char*, const char*,
                                        PixelShaderTarget, ShaderConstantCallback*, s32, s32)
{
    // The shader-material paths of this driver end here or in addAssemblyMaterial, and both log
    // and return -1 (no material).
    getLogger()->log("High level shader materials not available (yet) in this driver, sorry", LogLevel::INF);
    return -1;
}

s32 NullVideoDriver::addProgramMaterialFromFiles(IInputFile* vertexFile, const char* vertexEntry,
                                                 VertexShaderTarget vertexTarget, IInputFile* pixelFile,
                                                 const char* pixelEntry, PixelShaderTarget pixelTarget,
                                                 ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    // The texts belong to this call and are freed when it returns, after addProgramMaterial has
    // read them.
    const ProgramTexts texts = readProgramTexts(vertexFile, pixelFile);
    return addProgramMaterial(texts.vertex.get(), vertexEntry, vertexTarget, texts.pixel.get(), pixelEntry, pixelTarget,
                              callback, baseMaterial, userData);
}

s32 NullVideoDriver::addProgramMaterialFromFiles(const stringw& vertexFileName, const char* vertexEntry,
                                                 VertexShaderTarget vertexTarget, const stringw& pixelFileName,
                                                 const char* pixelEntry, PixelShaderTarget pixelTarget,
                                                 ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    RefPtr<IInputFile> vertexFile;
    RefPtr<IInputFile> pixelFile;
    // A named file that cannot be opened returns -1 before any text is read; an empty name passes
    // on a null file and so a null text.
    if (!openProgramFiles(m_fileSystem, vertexFileName, pixelFileName, vertexFile, pixelFile))
        return -1;
    return addProgramMaterialFromFiles(vertexFile.get(), vertexEntry, vertexTarget, pixelFile.get(), pixelEntry,
                                       pixelTarget, callback, baseMaterial, userData);
}

s32 NullVideoDriver::addAssemblyMaterial(const char*, const char*, ShaderConstantCallback*, s32, s32)
{
    getLogger()->log("Shader materials not implemented yet in this driver, sorry.", LogLevel::INF);
    return -1;
}

s32 NullVideoDriver::addAssemblyMaterialFromFiles(const stringw& vertexFileName, const stringw& pixelFileName,
                                                  ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    RefPtr<IInputFile> vertexFile;
    RefPtr<IInputFile> pixelFile;
    if (!openProgramFiles(m_fileSystem, vertexFileName, pixelFileName, vertexFile, pixelFile))
        return -1;
    return addAssemblyMaterialFromFiles(vertexFile.get(), pixelFile.get(), callback, baseMaterial, userData);
}

s32 NullVideoDriver::addAssemblyMaterialFromFiles(IInputFile* vertexFile, IInputFile* pixelFile,
                                                  ShaderConstantCallback* callback, s32 baseMaterial, s32 userData)
{
    const ProgramTexts texts = readProgramTexts(vertexFile, pixelFile);
    // The file texts live until this call returns, so addAssemblyMaterial must take whatever it
    // keeps during the call.
    return addAssemblyMaterial(texts.vertex.get(), texts.pixel.get(), callback, baseMaterial, userData);
}

NullVideoDriver* createNullDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem)
{
    // Every built-in type slot gets a do-nothing base renderer, owned by the table through
    // addAndDropMaterialRenderer, so a material of any built-in type finds a renderer.
    NullVideoDriver* driver = new NullVideoDriver(parameters, fileSystem);
    for (u32 type = 0; type < kBuiltInMaterialTypeCount; ++type)
        driver->addAndDropMaterialRenderer(static_cast<s32>(type), new MaterialRenderer);
    return driver;
}

} // namespace qe
