/*
 * Implements the resource-valued properties: their text form, identity equality, typed loading and
 * interpolation. Text converts to a resource through the held content loader, and back through the
 * loader's relative path. loadResource asks a loader for a content type and keeps the result only
 * if it really is the wanted type. Fonts and sounds switch whole at t = 1. Atlas images with frame
 * numbers instead step through numbered frames. prepareTransition fills a frame cache that lerp
 * then reads, and lerp loads any frame it cannot find there by name.
 */
#include "engine/scene/properties/PropertyDataResource.h"

#include <cmath>
#include <cstdio>

namespace qe {

namespace {

// Truncates toward zero; NaN gives 0 and the result stays well inside s64.
s64 truncateOffset(f32 value)
{
    // NaN is the only value unequal to itself. Converting NaN or an out-of-range float to s64 is
    // undefined, so both cases are handled before the cast.
    if (!(value == value))
        return 0;
    constexpr f32 kLimit = 4.0e18f;
    // 4e18 lies below 2^63 (about 9.22e18), so the clamped value always fits. Otherwise the cast
    // truncates, e.g. 5.5 gives 5 and -5.5 gives -5.
    if (value >= kLimit)
        return static_cast<s64>(kLimit);
    if (value <= -kLimit)
        return -static_cast<s64>(kLimit);
    return static_cast<s64>(value);
}

// The name of frame number frame: base name, the number with at least four
// digits, extension. Longer numbers keep all their digits.
stringw frameName(const IAtlasImageResource& image, s64 frame)
{
    char digits[32];
    // The 32-byte buffer holds any s64. Frame 7 becomes "0007", while 12345 stays "12345".
    std::snprintf(digits, sizeof(digits), "%04lld", static_cast<long long>(frame));
    stringw name(image.getBaseName());
    name.append(digits);
    name.append(image.getExtension());
    return name;
}

} // namespace

// --- shared resource behaviour

void CPropertyDataResource::toStringw(stringw& out) const
{
    const IContentResource* resource = getResource();
    if (!resource) {
        out = stringw();
        return;
    }
    const stringw& name = resource->getResourceName();
    // With a loader the name is made relative to it; without one the full resource name is
    // written.
    out = m_loader ? m_loader->makeRelativePath(name) : name;
}

void CPropertyDataResource::fromStringc(const string& text)
{
    fromStringw(stringw(text));
}

bool CPropertyDataResource::equals(const CPropertyData& other) const
{
    return other.getTypeId() == getTypeId() &&
           static_cast<const CPropertyDataResource&>(other).getResource() == getResource();
}

template <typename T>
RefPtr<T> CPropertyDataResource::loadResource(IContentLoader* loader, u32 contentType, const stringw& path,
                                              bool relative)
{
    if (!loader)
        return RefPtr<T>();
    const RefPtr<ReferenceCounted> loaded = RefPtr<ReferenceCounted>::adopt(loader->load(contentType, path, relative));
    // The loader answers by content type; an object of another kind is no resource of ours.
    return RefPtr<T>(dynamic_cast<T*>(loaded.get()));
}

// --- font and sound

template <typename Derived>
CPropertyDataSwitchedResource<Derived>::CPropertyDataSwitchedResource(IContentLoader* loader)
    : CPropertyDataTyped<Derived, CPropertyDataResource>(loader)
{
}

template <typename Derived>
CPropertyDataSwitchedResource<Derived>::CPropertyDataSwitchedResource(IContentResource* resource)
    : CPropertyDataTyped<Derived, CPropertyDataResource>(nullptr)
{
    setResource(resource);
}

template <typename Derived>
PropertyDataRef CPropertyDataSwitchedResource<Derived>::clone() const
{
    // The copy gets the resource's own loader, then shares the same resource. m_resource is set
    // directly because the loader is already correct.
    auto* copy = new Derived(m_resource ? m_resource->getResourceLoader() : nullptr);
    copy->m_resource = m_resource;
    return PropertyDataRef::adopt(copy);
}

template <typename Derived>
void CPropertyDataSwitchedResource<Derived>::fromStringw(const stringw& text)
{
    if (!this->m_loader)
        return;
    const RefPtr<IContentResource> resource =
        CPropertyDataResource::loadResource<IContentResource>(this->m_loader, Derived::kContentType, text, true);
    setResource(resource.get());
}

template <typename Derived>
bool CPropertyDataSwitchedResource<Derived>::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!CPropertyData::sameClass<Derived>(to, out))
        return false;
    const auto& end = static_cast<const CPropertyDataSwitchedResource&>(to);
    // Any t below 1, including t = 0.99 or a negative t, keeps the from value's resource.
    IContentResource* resource = t >= 1.0f ? end.m_resource.get() : m_resource.get();
    auto& result = static_cast<CPropertyDataSwitchedResource&>(out);
    // Returning false when out already holds the choice lets callers skip redundant updates.
    if (result.m_resource.get() == resource)
        return false;
    result.setResource(resource);
    return true;
}

template class CPropertyDataSwitchedResource<CPropertyDataFont>;
template class CPropertyDataSwitchedResource<CPropertyDataSound>;

// --- atlasTexture

CPropertyDataAtlasTexture::CPropertyDataAtlasTexture(IAtlasImageResource* image)
    : CPropertyDataTyped(nullptr)
{
    setImage(image);
}

PropertyDataRef CPropertyDataAtlasTexture::clone() const
{
    // The copy constructor shares m_image and copies the m_frames cache, so cloned values reuse
    // the cached frames.
    return makeRef<CPropertyDataAtlasTexture>(*this);
}

void CPropertyDataAtlasTexture::fromStringw(const stringw& text)
{
    if (!m_loader || text.empty())
        return;
    const RefPtr<IAtlasImageResource> image = loadResource<IAtlasImageResource>(m_loader, kContentType, text, true);
    setImage(image.get());
}

RefPtr<IAtlasImageResource> CPropertyDataAtlasTexture::loadFrame(const IAtlasImageResource& image, s64 frame)
{
    return loadResource<IAtlasImageResource>(image.getResourceLoader(), kContentType, frameName(image, frame), false);
}

bool CPropertyDataAtlasTexture::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataAtlasTexture>(to, out))
        return false;
    const auto& end = static_cast<const CPropertyDataAtlasTexture&>(to);
    RefPtr<IAtlasImageResource> candidate;
    if (t >= 1.0f) {
        candidate = end.m_image;
    } else {
        candidate = m_image;
        // Stepping needs both images to carry a non-negative frame number. Otherwise the from
        // image is kept until t reaches 1.
        if (m_image && end.m_image && m_image->getFrameNumber() >= 0 && end.m_image->getFrameNumber() >= 0) {
            const s64 first = m_image->getFrameNumber();
            const s64 last = end.m_image->getFrameNumber();
            // Example: first 10, last 20, t 0.55 gives 10 × 0.55 = 5.5, so offset 5 and frame 15.
            // Going down from 20 to 10 gives offset -5, also frame 15.
            const s64 offset = truncateOffset(static_cast<f32>(last - first) * t);
            const s64 slot = offset < 0 ? -offset : offset;
            // Cache index k holds frame first + step·k only when prepareTransition ran for this
            // same pair. A slot past the cache or holding a null (failed) load is fetched by name
            // instead.
            if (slot < static_cast<s64>(m_frames.size()) && m_frames[static_cast<u32>(slot)])
                candidate = m_frames[static_cast<u32>(slot)];
            else
                candidate = loadFrame(*m_image, first + offset);
        }
    }
    auto& result = static_cast<CPropertyDataAtlasTexture&>(out);
    if (result.m_image == candidate)
        return false;
    result.setImage(candidate.get());
    return true;
}

void CPropertyDataAtlasTexture::prepareTransition(const CPropertyData& next)
{
    // Clearing first means a cache built for an earlier pair is never read for a new one.
    m_frames.clear();
    if (next.getTypeId() != kTypeId)
        return;
    const IAtlasImageResource* last = static_cast<const CPropertyDataAtlasTexture&>(next).m_image.get();
    if (!m_image || !last)
        return;
    const s64 a = m_image->getFrameNumber();
    const s64 b = last->getFrameNumber();
    if (a < 0 || b < 0 || a == b)
        return;
    const s64 step = b > a ? 1 : -1;
    // Example: a = 3 and b = 7 give span 5, caching frames 3, 4, 5, 6 and 7. Longer spans are
    // capped at kMaxCachedFrames.
    const s64 span = (b > a ? b - a : a - b) + 1;
    const u32 count = span < static_cast<s64>(kMaxCachedFrames) ? static_cast<u32>(span) : kMaxCachedFrames;
    m_frames.reallocate(count);
    // Failed loads are pushed as nulls, so the cache indices still line up with frame numbers.
    for (u32 k = 0; k < count; ++k)
        m_frames.push_back(loadFrame(*m_image, a + step * static_cast<s64>(k)));
}

// --- filePath

CPropertyDataFilePath::CPropertyDataFilePath(FilePathContent* path)
    : CPropertyDataTyped(nullptr)
{
    setFilePath(path);
}

PropertyDataRef CPropertyDataFilePath::clone() const
{
    return makeRef<CPropertyDataFilePath>(*this);
}

void CPropertyDataFilePath::fromStringw(const stringw& text)
{
    if (!m_loader || text.empty())
        return;
    // Each call creates a fresh FilePathContent. Since equality compares identity, two reads of
    // the same text differ.
    const RefPtr<FilePathContent> path = makeRef<FilePathContent>(m_loader, m_loader->resolvePath(text));
    setFilePath(path.get());
}

bool CPropertyDataFilePath::lerp(const CPropertyData&, CPropertyData&, f32) const
{
    return false;
}

PropertyDataRef makeAtlasTextureProperty(IAtlasImageResource* image)
{
    return makeRef<CPropertyDataAtlasTexture>(image);
}

} // namespace qe
