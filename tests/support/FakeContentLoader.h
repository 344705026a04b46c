#pragma once

// A content loader double with resource doubles, for property values and
// nodes that load resources by path.

#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IAtlasImageResource.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/content/IContentResource.h"
#include "tests/support/TextHelpers.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qe::test {

// A resource known by name, tied to the loader that made it.
class FakeResource : public IContentResource
{
public:
    FakeResource(IContentLoader* loader, const stringw& name) : m_loader(loader), m_name(name) {}

    const stringw& getResourceName() const override { return m_name; }
    IContentLoader* getResourceLoader() const override { return m_loader; }

private:
    IContentLoader* m_loader;
    stringw m_name;
};

// An atlas image whose name splits around a frame number: the digits just
// before the last "." (when that "." is not the first character).
class FakeAtlasImage : public IAtlasImageResource
{
public:
    FakeAtlasImage(IContentLoader* loader, const stringw& name) : m_loader(loader), m_name(name)
    {
        s32 scan = static_cast<s32>(name.size()) - 1;
        const s32 dot = name.findLast(u'.', scan);
        if (dot > 0) {
            m_extension = name.subStringFrom(static_cast<u32>(dot));
            scan = dot - 1;
        }
        s64 number = 0;
        s64 scale = 1;
        bool digits = false;
        while (scan >= 0 && name[static_cast<u32>(scan)] >= u'0' && name[static_cast<u32>(scan)] <= u'9') {
            number += (name[static_cast<u32>(scan)] - u'0') * scale;
            scale *= 10;
            digits = true;
            --scan;
        }
        m_frame = digits && number <= 2147483647 ? static_cast<s32>(number) : -1;
        m_base = name.subString(0, scan + 1);
    }

    const stringw& getResourceName() const override { return m_name; }
    IContentLoader* getResourceLoader() const override { return m_loader; }
    const stringw& getBaseName() const override { return m_base; }
    s32 getFrameNumber() const override { return m_frame; }
    const stringw& getExtension() const override { return m_extension; }

private:
    IContentLoader* m_loader;
    stringw m_name;
    stringw m_base;
    stringw m_extension;
    s32 m_frame = -1;
};

// A content loader double. Its current directory is a prefix that
// resolvePath puts in front and makeRelativePath takes off. It answers
// loads from what was added: shared objects with one more reference, or, for
// types added as cloned, a new resource per load (as sounds are handed out),
// or, for types with a maker, whatever the maker makes of the resolved path.
// An empty path loads nothing, as with the content manager.
class FakeContentLoader : public IContentLoader
{
public:
    struct LoadCall
    {
        u32 type;
        std::string path;
        bool relative;
    };

    explicit FakeContentLoader(const char16_t* directory = u"") : m_directory(directory) {}
    ~FakeContentLoader() override = default;

    // Makes a resource at the resolved path and keeps it; returns it without
    // a new reference. Atlas-image types get an atlas image.
    IContentResource* addShared(u32 type, const stringw& resolvedPath)
    {
        if (type == makeContentType('a', 't', 'e', 'x'))
            return addImage(resolvedPath);
        RefPtr<FakeResource> object = makeRef<FakeResource>(this, resolvedPath);
        m_objects[key(type, resolvedPath)] = RefPtr<ReferenceCounted>(object);
        return object.get();
    }

    IAtlasImageResource* addImage(const stringw& resolvedPath)
    {
        RefPtr<FakeAtlasImage> object = makeRef<FakeAtlasImage>(this, resolvedPath);
        m_objects[key(makeContentType('a', 't', 'e', 'x'), resolvedPath)] = RefPtr<ReferenceCounted>(object);
        return object.get();
    }

    void addCloned(u32 type, const stringw& resolvedPath) { m_cloned[key(type, resolvedPath)] = true; }

    // Makes the object of a load of type (one reference for the caller, or
    // null) from the resolved path.
    using Maker = std::function<ReferenceCounted*(const stringw& resolvedPath)>;
    void setMaker(u32 type, Maker maker) { m_makers[type] = std::move(maker); }

    // Stores a given object under a path, whatever its kind.
    void addObject(u32 type, const stringw& resolvedPath, ReferenceCounted* object)
    {
        m_objects[key(type, resolvedPath)] = RefPtr<ReferenceCounted>(object);
    }

    ReferenceCounted* load(u32 contentType, const stringw& path, bool relative) override
    {
        m_calls.push_back({contentType, narrowUtf8(path), relative});
        if (path.empty())
            return nullptr;
        const stringw resolved = relative ? resolvePath(path) : path;
        auto maker = m_makers.find(contentType);
        if (maker != m_makers.end())
            return maker->second(resolved);
        const std::string k = key(contentType, resolved);
        if (m_cloned.count(k))
            return new FakeResource(this, resolved);
        auto found = m_objects.find(k);
        if (found == m_objects.end())
            return nullptr;
        found->second->addReference();
        return found->second.get();
    }

    stringw resolvePath(const stringw& path) const override { return m_directory + path; }

    stringw makeRelativePath(const stringw& path) const override
    {
        if (path.equalsPrefix(m_directory, m_directory.size()))
            return path.subStringFrom(m_directory.size());
        return path;
    }

    const std::vector<LoadCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    static std::string key(u32 type, const stringw& path) { return std::to_string(type) + ":" + narrowUtf8(path); }

    stringw m_directory;
    std::map<std::string, RefPtr<ReferenceCounted>> m_objects;
    std::map<std::string, bool> m_cloned;
    std::map<u32, Maker> m_makers;
    std::vector<LoadCall> m_calls;
};

} // namespace qe::test
