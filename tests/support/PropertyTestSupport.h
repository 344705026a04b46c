#pragma once

// Shared helpers of the property tests: a value's text, a content loader
// double with resource doubles, XML text in and out, and a log capture.

#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IAtlasImageResource.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/content/IContentResource.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/text/Utf8.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/properties/PropertyData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qe::test {

inline std::string narrowUtf8(const stringw& text)
{
    const string utf8 = toUtf8(text);
    return std::string(utf8.c_str(), utf8.size());
}

inline stringw widenUtf8(const std::string& text)
{
    return fromUtf8(text.c_str(), static_cast<u32>(text.size()));
}

// The value's text as UTF-8, checking that the 8-bit form is the same text.
inline std::string textOf(const CPropertyData& value)
{
    stringw wide;
    value.toStringw(wide);
    string narrow;
    value.toStringc(narrow);
    EXPECT_EQ(std::string(narrow.c_str(), narrow.size()), narrowUtf8(wide));
    return narrowUtf8(wide);
}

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
// types added as cloned, a new resource per load (as sounds are handed out).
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
    std::vector<LoadCall> m_calls;
};

// XML written through a writer into memory, as UTF-8 text.
class XmlOutput
{
public:
    XmlOutput()
        : m_file(makeRef<MemoryFile>(stringw(u"out.xml"), 256)),
          m_writer(makeRef<XmlWriter>(m_file.get()))
    {
    }

    XmlWriter& writer() { return *m_writer; }

    std::string text()
    {
        const s32 position = m_file->getPosition();
        std::vector<u8> bytes(static_cast<std::size_t>(m_file->getSize()));
        m_file->seek(0);
        if (!bytes.empty())
            m_file->read(bytes.data(), static_cast<s32>(bytes.size()));
        m_file->seek(position);
        std::u16string wide;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            wide += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        const string utf8 = toUtf8(wide.c_str(), static_cast<u32>(wide.size()));
        return std::string(utf8.c_str(), utf8.size());
    }

private:
    RefPtr<MemoryFile> m_file;
    RefPtr<XmlWriter> m_writer;
};

// A reader over UTF-8 text (given a byte-order mark so that it is decoded).
inline RefPtr<XmlReader> makeReader(const std::string& utf8)
{
    const std::size_t size = utf8.size() + 3;
    u8* block = new u8[size];
    block[0] = 0xEF;
    block[1] = 0xBB;
    block[2] = 0xBF;
    std::memcpy(block + 3, utf8.data(), utf8.size());
    RefPtr<BufferReadFile> file = makeRef<BufferReadFile>(block, static_cast<s32>(size), stringw(u"in.xml"), true);
    return makeRef<XmlReader>(file.get());
}

// A reader standing on the first element of the text; null when there is none.
inline RefPtr<XmlReader> readerOnFirstElement(const std::string& utf8)
{
    RefPtr<XmlReader> reader = makeReader(utf8);
    while (reader->read()) {
        if (reader->getNodeType() == XmlNodeType::Element)
            return reader;
    }
    return RefPtr<XmlReader>();
}

// Collects the logger's lines while alive.
class LogCapture
{
public:
    LogCapture() { Logger::setOutput(&append, &m_text); }
    ~LogCapture() { Logger::setOutput(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return m_text; }

private:
    static void append(const char* bytes, u32 length, void* user)
    {
        static_cast<std::string*>(user)->append(bytes, length);
    }

    std::string m_text;
};

} // namespace qe::test
