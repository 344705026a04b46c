#pragma once

// Property values that name a loaded resource: an atlas image, a file path,
// a font or a sound. Each holds the resource (counted, or none) and the
// content loader it loads through; assigning a resource switches to the
// loader that made it. As text the name is relative to the loader's current
// directory (while a scene file loads, that file's folder).

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/containers/Array.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IAtlasImageResource.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/content/IContentResource.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/PropertyData.h"

namespace qe {

// The resolved path held by a filePath value, which creates it directly: no
// loader ever sees one.
class FilePathContent : public IContentResource
{
public:
    static constexpr u32 kContentType = makeContentType('f', 'p', 't', 'h');

    FilePathContent(IContentLoader* loader, const stringw& path) : m_loader(loader), m_path(path) {}

    const stringw& getPath() const { return m_path; }

    const stringw& getResourceName() const override { return m_path; }
    IContentLoader* getResourceLoader() const override { return m_loader; }

private:
    IContentLoader* m_loader;
    stringw m_path;
};

// Shared by the four resource values: the loader, the text and equality.
class CPropertyDataResource : public CPropertyData
{
public:
    IContentLoader* getContentLoader() const { return m_loader; }

    // The empty text without a resource; otherwise its name relative to the
    // loader, or the name itself without a loader.
    void toStringw(stringw& out) const override;
    // 8-bit text is widened and read by fromStringw.
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override = 0;
    // Equal only to a value holding the very same resource.
    bool equals(const CPropertyData& other) const override;

protected:
    explicit CPropertyDataResource(IContentLoader* loader) : m_loader(loader) {}

    // The resource held; null for none.
    virtual const IContentResource* getResource() const = 0;

    // Assigns to held and takes the resource's loader; nothing when held
    // already holds resource.
    template <typename T>
    void assignResource(RefPtr<T>& held, T* resource)
    {
        if (held.get() == resource)
            return;
        held.assign(resource);
        if (resource)
            m_loader = resource->getResourceLoader();
    }

    // loader->load of contentType as a T; null when nothing loads or the
    // object is not a T.
    template <typename T>
    static RefPtr<T> loadResource(IContentLoader* loader, u32 contentType, const stringw& path, bool relative);

    IContentLoader* m_loader;
};

// A resource loaded by its text and switched whole at t = 1, as fonts and
// sounds are. Derived names its content type with kContentType.
template <typename Derived>
class CPropertyDataSwitchedResource : public CPropertyDataTyped<Derived, CPropertyDataResource>
{
public:
    // Shares the resource and takes its loader (none without a resource).
    PropertyDataRef clone() const override;
    // Nothing without a loader; otherwise the loaded resource, or none when
    // the load fails (an empty text loads nothing).
    void fromStringw(const stringw& text) override;
    // to's resource from t = 1 on, from's before; true when out changed.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

protected:
    explicit CPropertyDataSwitchedResource(IContentLoader* loader);
    // Holds resource with a reference and takes its loader.
    explicit CPropertyDataSwitchedResource(IContentResource* resource);

    const IContentResource* getResource() const override { return m_resource.get(); }
    void setResource(IContentResource* resource) { this->assignResource(m_resource, resource); }

    RefPtr<IContentResource> m_resource;
};

class CPropertyDataAtlasTexture : public CPropertyDataTyped<CPropertyDataAtlasTexture, CPropertyDataResource>
{
public:
    static constexpr s32 kTypeId = 13;
    static constexpr const char16_t* kTypeName = u"atlasTexture";
    static constexpr const char16_t* kClassName = u"CPropertyDataAtlasTexture";
    static constexpr u32 kContentType = makeContentType('a', 't', 'e', 'x');
    // Frames cached by prepareTransition at most; frames beyond are loaded
    // by name when shown.
    static constexpr u32 kMaxCachedFrames = 4096;

    explicit CPropertyDataAtlasTexture(IContentLoader* loader = nullptr) : CPropertyDataTyped(loader) {}
    // Holds image with a reference and takes its loader.
    explicit CPropertyDataAtlasTexture(IAtlasImageResource* image);

    IAtlasImageResource* getImage() const { return m_image.get(); }
    void setImage(IAtlasImageResource* image) { assignResource(m_image, image); }
    const array<RefPtr<IAtlasImageResource>>& getFrameCache() const { return m_frames; }

    // Shares the image, keeps the loader and copies the frame cache.
    PropertyDataRef clone() const override;
    // Nothing without a loader or for an empty text; otherwise the loaded
    // image, or none when the load fails.
    void fromStringw(const stringw& text) override;
    // Numbered frames between the two images step by frame number; other
    // images switch at t = 1. True when out changed.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
    // Caches the frames from this image's number to next's, both included.
    void prepareTransition(const CPropertyData& next) override;

protected:
    const IContentResource* getResource() const override { return m_image.get(); }

private:
    // Frame number of image's animation, loaded through image's loader.
    static RefPtr<IAtlasImageResource> loadFrame(const IAtlasImageResource& image, s64 frame);

    RefPtr<IAtlasImageResource> m_image;
    array<RefPtr<IAtlasImageResource>> m_frames;
};

class CPropertyDataFilePath : public CPropertyDataTyped<CPropertyDataFilePath, CPropertyDataResource>
{
public:
    static constexpr s32 kTypeId = 14;
    static constexpr const char16_t* kTypeName = u"filePath";
    static constexpr const char16_t* kClassName = u"CPropertyDataFilePath";

    explicit CPropertyDataFilePath(IContentLoader* loader = nullptr) : CPropertyDataTyped(loader) {}
    // Holds path with a reference and takes its loader.
    explicit CPropertyDataFilePath(FilePathContent* path);

    FilePathContent* getFilePath() const { return m_path.get(); }
    void setFilePath(FilePathContent* path) { assignResource(m_path, path); }

    // Shares the path object and keeps the loader.
    PropertyDataRef clone() const override;
    // Nothing without a loader or for an empty text; otherwise a new path
    // object holding the resolved text, so two reads are never equal.
    void fromStringw(const stringw& text) override;
    // Never writes out; false.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

protected:
    const IContentResource* getResource() const override { return m_path.get(); }

private:
    RefPtr<FilePathContent> m_path;
};

class CPropertyDataFont : public CPropertyDataSwitchedResource<CPropertyDataFont>
{
public:
    static constexpr s32 kTypeId = 15;
    static constexpr const char16_t* kTypeName = u"font";
    static constexpr const char16_t* kClassName = u"CPropertyDataFont";
    static constexpr u32 kContentType = makeContentType('f', 'o', 'n', 't');

    explicit CPropertyDataFont(IContentLoader* loader = nullptr) : CPropertyDataSwitchedResource(loader) {}
    // Holds font with a reference and takes its loader.
    explicit CPropertyDataFont(IContentResource* font) : CPropertyDataSwitchedResource(font) {}

    IContentResource* getFont() const { return m_resource.get(); }
    void setFont(IContentResource* font) { setResource(font); }
};

class CPropertyDataSound : public CPropertyDataSwitchedResource<CPropertyDataSound>
{
public:
    static constexpr s32 kTypeId = 16;
    static constexpr const char16_t* kTypeName = u"sound";
    static constexpr const char16_t* kClassName = u"CPropertyDataSound";
    static constexpr u32 kContentType = makeContentType('i', 's', 'n', 'd');

    explicit CPropertyDataSound(IContentLoader* loader = nullptr) : CPropertyDataSwitchedResource(loader) {}
    // Holds sound with a reference and takes its loader.
    explicit CPropertyDataSound(IContentResource* sound) : CPropertyDataSwitchedResource(sound) {}

    IContentResource* getSound() const { return m_resource.get(); }
    void setSound(IContentResource* sound) { setResource(sound); }
};

// Both are instantiated in PropertyDataResource.cpp.
extern template class CPropertyDataSwitchedResource<CPropertyDataFont>;
extern template class CPropertyDataSwitchedResource<CPropertyDataSound>;

// A new atlasTexture value holding image (may be null) and its only reference.
PropertyDataRef makeAtlasTextureProperty(IAtlasImageResource* image);

} // namespace qe
