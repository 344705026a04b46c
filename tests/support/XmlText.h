#pragma once

// XML to and from UTF-8 text in memory, for tests of readers and writers.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "tests/support/TextHelpers.h"

#include <cstring>
#include <string>
#include <vector>

namespace qe::test {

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
        std::string bytes(static_cast<std::size_t>(m_file->getSize()), '\0');
        m_file->seek(0);
        if (!bytes.empty())
            m_file->read(bytes.data(), static_cast<s32>(bytes.size()));
        m_file->seek(position);
        return utf16LeToUtf8(bytes);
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

} // namespace qe::test
