#pragma once

// The resource property values: an atlas image, a file path, a font and a
// sound. Each holds a counted resource (or none) and the content loader it
// loads through. Their text is the resource's name made relative to the
// loader's current directory; reading text resolves it against that directory
// and loads the resource. The loader given at creation is replaced by the
// resource's own whenever another resource is assigned.

#include "engine/core/Array.h"
#include "engine/core/ContentKey.h"
#include "engine/core/ReferenceCounted.h"
#include "engine/core/String.h"
#include "engine/scene/IContentLoader.h"
#include "engine/scene/PropertyData.h"

namespace qe {

// The resolved path a file-path value holds. The value makes it itself; it
// is never loaded, cached or registered with the content manager.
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

// Shared by the four resource values: the loader and the resource text.
class CPropertyDataResource : public CPropertyData
{
public:
    IContentLoader* getContentLoader() const { return m_loader; }

    // Text forms go through toStringw and fromStringw.
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;

protected:
    explicit CPropertyDataResource(IContentLoader* loader) : m_loader(loader) {}

    // The empty text without a resource; otherwise its name relative to the
    // loader, or the name itself without a loader.
    void resourceText(const IContentResource* resource, stringw& out) const;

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

class CPropertyDataAtlasTexture : public CPropertyDataResource
{
public:
    static constexpr s32 kTypeId = 13;
    static constexpr u32 kContentType = makeContentType('a', 't', 'e', 'x');
    // Frames cached by prepareTransition at most; frames beyond are loaded
    // by name when shown.
    static constexpr u32 kMaxCachedFrames = 4096;

    explicit CPropertyDataAtlasTexture(IContentLoader* loader = nullptr) : CPropertyDataResource(loader) {}
    // Holds image with a reference and takes its loader.
    explicit CPropertyDataAtlasTexture(IAtlasImageResource* image);

    IAtlasImageResource* getImage() const { return m_image.get(); }
    void setImage(IAtlasImageResource* image) { assignResource(m_image, image); }
    const array<RefPtr<IAtlasImageResource>>& getFrameCache() const { return m_frames; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    // Shares the image, keeps the loader and copies the frame cache.
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    // Nothing without a loader or for an empty text; otherwise the loaded
    // image, or none when the load fails.
    void fromStringw(const stringw& text) override;
    // Equal when both hold the same image object.
    bool equals(const CPropertyData& other) const override;
    // As lerp.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    // Numbered frames between the two images step by frame number; other
    // images switch at t = 1. True when out changed.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
    // Caches the frames from this image's number to next's, both included.
    void prepareTransition(const CPropertyData& next) override;

private:
    // Frame number of image's animation, loaded through image's loader.
    static RefPtr<IAtlasImageResource> loadFrame(const IAtlasImageResource& image, s64 frame);

    RefPtr<IAtlasImageResource> m_image;
    array<RefPtr<IAtlasImageResource>> m_frames;
};

class CPropertyDataFilePath : public CPropertyDataResource
{
public:
    static constexpr s32 kTypeId = 14;

    explicit CPropertyDataFilePath(IContentLoader* loader = nullptr) : CPropertyDataResource(loader) {}
    // Holds path with a reference and takes its loader.
    explicit CPropertyDataFilePath(FilePathContent* path);

    FilePathContent* getFilePath() const { return m_path.get(); }
    void setFilePath(FilePathContent* path) { assignResource(m_path, path); }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    // Shares the path object and keeps the loader.
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    // Nothing without a loader or for an empty text; otherwise a new path
    // object holding the resolved text, so two reads are never equal.
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    // Never writes out; false.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    RefPtr<FilePathContent> m_path;
};

class CPropertyDataFont : public CPropertyDataResource
{
public:
    static constexpr s32 kTypeId = 15;
    static constexpr u32 kContentType = makeContentType('f', 'o', 'n', 't');

    explicit CPropertyDataFont(IContentLoader* loader = nullptr) : CPropertyDataResource(loader) {}
    // Holds font with a reference and takes its loader.
    explicit CPropertyDataFont(IContentResource* font);

    IContentResource* getFont() const { return m_font.get(); }
    void setFont(IContentResource* font) { assignResource(m_font, font); }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    // Shares the font and takes its loader (none without a font).
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    // Nothing without a loader; otherwise the loaded font, or none when the
    // load fails (an empty text loads nothing).
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    // to's font from t = 1 on, from's before; true when out changed.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    RefPtr<IContentResource> m_font;
};

class CPropertyDataSound : public CPropertyDataResource
{
public:
    static constexpr s32 kTypeId = 16;
    static constexpr u32 kContentType = makeContentType('i', 's', 'n', 'd');

    explicit CPropertyDataSound(IContentLoader* loader = nullptr) : CPropertyDataResource(loader) {}
    // Holds sound with a reference and takes its loader.
    explicit CPropertyDataSound(IContentResource* sound);

    IContentResource* getSound() const { return m_sound.get(); }
    void setSound(IContentResource* sound) { assignResource(m_sound, sound); }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    // Shares the sound and takes its loader (none without a sound).
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    // As for fonts.
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    // As for fonts.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    RefPtr<IContentResource> m_sound;
};

// A new atlasTexture value holding image (may be null) and its only reference.
PropertyDataRef makeAtlasTextureProperty(IAtlasImageResource* image);

} // namespace qe
