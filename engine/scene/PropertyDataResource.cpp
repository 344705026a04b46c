/*
 * Implements the four resource property values (atlas image, file path, font and sound) declared
 * in PropertyDataResource.h. Text goes out through resourceText and comes in by loading through
 * the value's content loader with loadResource, which keeps a loaded object only when it is of the
 * requested type. Atlas images animate: lerp steps through numbered frames, taking each from the
 * cache that prepareTransition fills or loading it by its composed name through frameName. Fonts
 * and sounds switch to the end value at t >= 1, and file paths never interpolate. Each lerp writes
 * out only through its setter and reports true only when out's held object changed.
 */
#include "engine/scene/PropertyDataResource.h"

#include <cmath>
#include <cstdio>

namespace qe {

namespace {

// Truncates toward zero; NaN gives 0 and the result stays well inside s64.
s64 truncateOffset(f32 value)
{
    // NaN is the only value unequal to itself; casting NaN, or a float outside the s64 range, to
    // s64 is undefined behaviour, hence this test and the clamps below.
    if (!(value == value))
        return 0;
    // 4.0e18 lies below the s64 maximum of about 9.22e18, so the cast of the clamp is defined; for
    // example 1e19 gives about 4e18.
    constexpr f32 kLimit = 4.0e18f;
    if (value >= kLimit)
        return static_cast<s64>(kLimit);
    if (value <= -kLimit)
        return -static_cast<s64>(kLimit);
    // The cast truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<s64>(value);
}

// The name of frame number frame: base name, the number with at least four
// digits, extension. Longer numbers keep all their digits.
stringw frameName(const IAtlasImageResource& image, s64 frame)
{
    char digits[32];
    // The buffer holds any long long. "%04lld" pads with zeros to four characters: 7 gives "0007"
    // and 12345 gives "12345".
    std::snprintf(digits, sizeof(digits), "%04lld", static_cast<long long>(frame));
    // For base name B and extension E, frame 7 gives B + "0007" + E.
    stringw name(image.getBaseName());
    name.append(digits);
    name.append(image.getExtension());
    return name;
}

} // namespace

// --- shared resource behaviour

void CPropertyDataResource::toStringc(string& out) const
{
    stringw text;
    // Only toStringw is resource specific; the narrow form is the wide text converted.
    toStringw(text);
    out = string(text);
}

void CPropertyDataResource::fromStringc(const string& text)
{
    fromStringw(stringw(text));
}

void CPropertyDataResource::resourceText(const IContentResource* resource, stringw& out) const
{
    // A value without a resource has the empty text.
    if (!resource) {
        out = stringw();
        return;
    }
    const stringw& name = resource->getResourceName();
    out = m_loader ? m_loader->makeRelativePath(name) : name;
}

template <typename T>
RefPtr<T> CPropertyDataResource::loadResource(IContentLoader* loader, u32 contentType, const stringw& path,
                                              bool relative)
{
    // Without a loader nothing is attempted.
    if (!loader)
        return RefPtr<T>();
    // adopt takes over the reference that load hands back instead of adding one. A null result
    // stays null through the dynamic_cast.
    const RefPtr<ReferenceCounted> loaded = RefPtr<ReferenceCounted>::adopt(loader->load(contentType, path, relative));
    // The loader answers by content type; an object of another kind is no resource of ours.
    return RefPtr<T>(dynamic_cast<T*>(loaded.get()));
}

// --- atlasTexture

CPropertyDataAtlasTexture::CPropertyDataAtlasTexture(IAtlasImageResource* image)
    : CPropertyDataResource(nullptr)
{
    // A null image leaves the loader null, because assignResource returns early when the held
    // pointer already equals the argument.
    setImage(image);
}

const stringw& CPropertyDataAtlasTexture::getTypeName() const
{
    // A function-local static, so the returned reference stays valid after the call.
    static const stringw name(u"atlasTexture");
    return name;
}

const stringw& CPropertyDataAtlasTexture::getClassName() const
{
    static const stringw name(u"CPropertyDataAtlasTexture");
    return name;
}

PropertyDataRef CPropertyDataAtlasTexture::clone() const
{
    return PropertyDataRef::adopt(new CPropertyDataAtlasTexture(*this));
}

void CPropertyDataAtlasTexture::toStringw(stringw& out) const
{
    resourceText(m_image.get(), out);
}

void CPropertyDataAtlasTexture::fromStringw(const stringw& text)
{
    if (!m_loader || text.empty())
        return;
    // When the load fails, setImage(null) drops the image but keeps the loader, because
    // assignResource takes a loader only from a non-null resource.
    const RefPtr<IAtlasImageResource> image = loadResource<IAtlasImageResource>(m_loader, kContentType, text, true);
    setImage(image.get());
}

bool CPropertyDataAtlasTexture::equals(const CPropertyData& other) const
{
    // The type id check is what makes the static_cast valid. Equality is by pointer, so two
    // distinct objects with the same name are unequal.
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataAtlasTexture&>(other).m_image == m_image;
}

bool CPropertyDataAtlasTexture::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    // The easing argument is ignored.
    return lerp(to, out, t);
}

RefPtr<IAtlasImageResource> CPropertyDataAtlasTexture::loadFrame(const IAtlasImageResource& image, s64 frame)
{
    // Loads through the image's own loader rather than m_loader, and with relative false, unlike
    // fromStringw.
    return loadResource<IAtlasImageResource>(image.getResourceLoader(), kContentType, frameName(image, frame), false);
}

bool CPropertyDataAtlasTexture::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataAtlasTexture>(to, out))
        return false;
    const auto& end = static_cast<const CPropertyDataAtlasTexture&>(to);
    RefPtr<IAtlasImageResource> candidate;
    // From t = 1 on, out takes the end image directly and no frame is looked up. NaN fails this
    // test and goes to the else branch.
    if (t >= 1.0f) {
        candidate = end.m_image;
    } else {
        candidate = m_image;
        // A negative frame number marks an image outside a numbered sequence. Then out keeps the
        // start image until t reaches 1.
        if (m_image && end.m_image && m_image->getFrameNumber() >= 0 && end.m_image->getFrameNumber() >= 0) {
            const s64 first = m_image->getFrameNumber();
            const s64 last = end.m_image->getFrameNumber();
            // For first 10, last 20 and t 0.35, the offset is 3.5 truncated to 3, giving frame 13.
            // Going backward from 20 to 10 gives -3, frame 17.
            const s64 offset = truncateOffset(static_cast<f32>(last - first) * t);
            // prepareTransition stores frame a + step*k at slot k, so the absolute offset indexes
            // the cache in either direction.
            const s64 slot = offset < 0 ? -offset : offset;
            // A slot beyond the cache, an empty cache or a null entry from a failed preload falls
            // back to loading the frame by name. A failed load leaves out with no image.
            if (slot < static_cast<s64>(m_frames.size()) && m_frames[static_cast<u32>(slot)])
                candidate = m_frames[static_cast<u32>(slot)];
            else
                candidate = loadFrame(*m_image, first + offset);
        }
    }
    auto& result = static_cast<CPropertyDataAtlasTexture&>(out);
    // An unchanged image reports false, so callers see a change only when the frame actually
    // moves.
    if (result.m_image == candidate)
        return false;
    // setImage also gives result the candidate's loader.
    result.setImage(candidate.get());
    return true;
}

void CPropertyDataAtlasTexture::prepareTransition(const CPropertyData& next)
{
    // Cleared first, so every early return below still leaves no frames from an earlier
    // transition.
    m_frames.clear();
    if (next.getTypeId() != kTypeId)
        return;
    const IAtlasImageResource* last = static_cast<const CPropertyDataAtlasTexture&>(next).m_image.get();
    if (!m_image || !last)
        return;
    const s64 a = m_image->getFrameNumber();
    const s64 b = last->getFrameNumber();
    // Unnumbered images and equal numbers need no frames.
    if (a < 0 || b < 0 || a == b)
        return;
    const s64 step = b > a ? 1 : -1;
    const s64 span = (b > a ? b - a : a - b) + 1;
    // For a 3 and b 7, span is 5 and frames 3 to 7 are cached. For a 5000 and b 0, span is 5001
    // and is capped at 4096, so frames 5000 down to 905 are cached.
    const u32 count = span < static_cast<s64>(kMaxCachedFrames) ? static_cast<u32>(span) : kMaxCachedFrames;
    m_frames.reallocate(count);
    for (u32 k = 0; k < count; ++k)
        m_frames.push_back(loadFrame(*m_image, a + step * static_cast<s64>(k)));
}

// --- filePath

CPropertyDataFilePath::CPropertyDataFilePath(FilePathContent* path)
    : CPropertyDataResource(nullptr)
{
    setFilePath(path);
}

const stringw& CPropertyDataFilePath::getTypeName() const
{
    static const stringw name(u"filePath");
    return name;
}

const stringw& CPropertyDataFilePath::getClassName() const
{
    static const stringw name(u"CPropertyDataFilePath");
    return name;
}

PropertyDataRef CPropertyDataFilePath::clone() const
{
    return PropertyDataRef::adopt(new CPropertyDataFilePath(*this));
}

void CPropertyDataFilePath::toStringw(stringw& out) const
{
    resourceText(m_path.get(), out);
}

void CPropertyDataFilePath::fromStringw(const stringw& text)
{
    if (!m_loader || text.empty())
        return;
    // The resolved path is stored rather than the text as given, so toStringw gives it back
    // relative to the loader. adopt takes the new object's first reference.
    const RefPtr<FilePathContent> path =
        RefPtr<FilePathContent>::adopt(new FilePathContent(m_loader, m_loader->resolvePath(text)));
    setFilePath(path.get());
}

bool CPropertyDataFilePath::equals(const CPropertyData& other) const
{
    // Compares objects, not paths.
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataFilePath&>(other).m_path == m_path;
}

bool CPropertyDataFilePath::interpolate(const CPropertyData&, CPropertyData&, f32, s32) const
{
    return false;
}

bool CPropertyDataFilePath::lerp(const CPropertyData&, CPropertyData&, f32) const
{
    return false;
}

// --- font

CPropertyDataFont::CPropertyDataFont(IContentResource* font)
    : CPropertyDataResource(nullptr)
{
    setFont(font);
}

const stringw& CPropertyDataFont::getTypeName() const
{
    static const stringw name(u"font");
    return name;
}

const stringw& CPropertyDataFont::getClassName() const
{
    static const stringw name(u"CPropertyDataFont");
    return name;
}

PropertyDataRef CPropertyDataFont::clone() const
{
    // The conditional has type IContentLoader*, so this calls the loader constructor. The font is
    // then set on the member directly, bypassing assignResource.
    auto* copy = new CPropertyDataFont(m_font ? m_font->getResourceLoader() : nullptr);
    copy->m_font = m_font;
    return PropertyDataRef::adopt(copy);
}

void CPropertyDataFont::toStringw(stringw& out) const
{
    resourceText(m_font.get(), out);
}

void CPropertyDataFont::fromStringw(const stringw& text)
{
    // Unlike atlas textures, empty text is not filtered here and reaches the loader. A null result
    // clears the font and keeps the loader.
    if (!m_loader)
        return;
    const RefPtr<IContentResource> font = loadResource<IContentResource>(m_loader, kContentType, text, true);
    setFont(font.get());
}

bool CPropertyDataFont::equals(const CPropertyData& other) const
{
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataFont&>(other).m_font == m_font;
}

bool CPropertyDataFont::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    return lerp(to, out, t);
}

bool CPropertyDataFont::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataFont>(to, out))
        return false;
    // Before t = 1, out is reset to this value's font. NaN compares false and so also selects it.
    IContentResource* font = t >= 1.0f ? static_cast<const CPropertyDataFont&>(to).m_font.get() : m_font.get();
    auto& result = static_cast<CPropertyDataFont&>(out);
    // Returns false without touching out when it already holds that font.
    if (result.m_font.get() == font)
        return false;
    result.setFont(font);
    return true;
}

// --- sound

CPropertyDataSound::CPropertyDataSound(IContentResource* sound)
    : CPropertyDataResource(nullptr)
{
    setSound(sound);
}

const stringw& CPropertyDataSound::getTypeName() const
{
    static const stringw name(u"sound");
    return name;
}

const stringw& CPropertyDataSound::getClassName() const
{
    static const stringw name(u"CPropertyDataSound");
    return name;
}

PropertyDataRef CPropertyDataSound::clone() const
{
    // Built as in the font clone.
    auto* copy = new CPropertyDataSound(m_sound ? m_sound->getResourceLoader() : nullptr);
    copy->m_sound = m_sound;
    return PropertyDataRef::adopt(copy);
}

void CPropertyDataSound::toStringw(stringw& out) const
{
    resourceText(m_sound.get(), out);
}

void CPropertyDataSound::fromStringw(const stringw& text)
{
    // Empty text reaches the loader, as for fonts.
    if (!m_loader)
        return;
    const RefPtr<IContentResource> sound = loadResource<IContentResource>(m_loader, kContentType, text, true);
    setSound(sound.get());
}

bool CPropertyDataSound::equals(const CPropertyData& other) const
{
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataSound&>(other).m_sound == m_sound;
}

bool CPropertyDataSound::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    return lerp(to, out, t);
}

bool CPropertyDataSound::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataSound>(to, out))
        return false;
    // Same selection as for fonts: NaN and t < 1 keep this sound.
    IContentResource* sound = t >= 1.0f ? static_cast<const CPropertyDataSound&>(to).m_sound.get() : m_sound.get();
    auto& result = static_cast<CPropertyDataSound&>(out);
    if (result.m_sound.get() == sound)
        return false;
    result.setSound(sound);
    return true;
}

PropertyDataRef makeAtlasTextureProperty(IAtlasImageResource* image)
{
    return PropertyDataRef::adopt(new CPropertyDataAtlasTexture(image));
}

} // namespace qe
