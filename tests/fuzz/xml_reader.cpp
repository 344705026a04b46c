// The XML reader over arbitrary bytes: every node and every attribute of
// every encoding it recognises.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/xml/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(qe::XmlReader::kMaxFileSize))
        return 0;
    // A block of exactly the input's size, so that reading past it is caught.
    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    qe::IInputFile* file = new qe::BufferReadFile(block, static_cast<qe::s32>(size), qe::stringw(u"fuzz.xml"), true);
    qe::XmlReader* reader = new qe::XmlReader(file);
    file->release();

    std::size_t sink = 0;
    while (reader->read()) {
        sink += static_cast<std::size_t>(reader->getNodeType());
        sink += reader->getNodeName().size() + reader->getNodeText().size();
        sink += reader->isEmptyElement() ? 1 : 0;
        const qe::u32 count = reader->getAttributeCount();
        for (qe::u32 i = 0; i <= count; ++i) {
            const qe::stringw& name = reader->getAttributeName(i);
            sink += reader->getAttributeValue(i).size();
            sink += reader->getAttributeValue(name).size();
            sink += static_cast<std::size_t>(reader->getAttributeAsInt(i, 0));
            sink += static_cast<std::size_t>(reader->getAttributeAsInt(name, 0));
            sink += static_cast<std::size_t>(reader->getAttributeAsInt64(i, 0));
            sink += static_cast<std::size_t>(reader->getAttributeAsInt64(name, 0));
            sink += reader->getAttributeAsFloat(i, 0.0f) > 0.0f ? 1 : 0;
            sink += reader->getAttributeAsFloat(name, 0.0f) > 0.0f ? 1 : 0;
        }
        for (const qe::XmlAttribute& attribute : reader->getAttributes())
            sink += attribute.name.size() + attribute.value.size();
    }
    reader->release();
    // Keeps the getters' work from being optimised away.
    static volatile std::size_t total = 0;
    total = total + sink;
    return 0;
}
