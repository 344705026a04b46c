// A "Properties" element of arbitrary bytes read into a property set with the
// built-in types and written back. Reading what was written must give the
// same entries again: the same names and types, and the same values except
// for the float-based types, whose long texts need not read back exactly.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyDataProperties.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void discardLog(const char*, qe::u32, void*)
{
}

// Reads a set from the first element of the bytes; null when the bytes hold
// no element.
qe::RefPtr<qe::Properties> readSet(const qe::u8* data, std::size_t size)
{
    // A block of exactly the input's size, so that reading past it is caught.
    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    qe::RefPtr<qe::BufferReadFile> file = qe::makeRef<qe::BufferReadFile>(block, static_cast<qe::s32>(size), qe::stringw(u"fuzz.xml"), true);
    qe::RefPtr<qe::XmlReader> reader = qe::makeRef<qe::XmlReader>(file.get());
    while (reader->read()) {
        if (reader->getNodeType() != qe::XmlNodeType::Element)
            continue;
        qe::RefPtr<qe::Properties> set = qe::makeRef<qe::Properties>(nullptr);
        set->readFromXml(reader.get(), true, qe::stringw());
        return set;
    }
    return qe::RefPtr<qe::Properties>();
}

// The entries that get written: those holding a value, except nested-set
// values without a set.
std::vector<qe::u32> writtenEntries(const qe::Properties& set)
{
    std::vector<qe::u32> positions;
    for (qe::u32 i = 0; i < set.getCount(); ++i) {
        const qe::PropertyDataRef value = set.getAt(i);
        if (!value)
            continue;
        if (value->getTypeId() == qe::CPropertyDataProperties::kTypeId &&
            !static_cast<const qe::CPropertyDataProperties&>(*value).getProperties())
            continue;
        positions.push_back(i);
    }
    return positions;
}

bool sameEntries(const qe::Properties& a, const qe::Properties& b)
{
    const std::vector<qe::u32> left = writtenEntries(a);
    const std::vector<qe::u32> right = writtenEntries(b);
    if (left.size() != right.size())
        return false;
    for (std::size_t k = 0; k < left.size(); ++k) {
        if (a.getNameAt(left[k]) != b.getNameAt(right[k]))
            return false;
        const qe::PropertyDataRef x = a.getAt(left[k]);
        const qe::PropertyDataRef y = b.getAt(right[k]);
        if (x->getTypeId() != y->getTypeId())
            return false;
        switch (x->getTypeId()) {
        case qe::CPropertyDataFloat::kTypeId:
        case qe::CPropertyDataColorf::kTypeId:
        case qe::CPropertyDataVector2d::kTypeId:
        case qe::CPropertyDataVector3d::kTypeId:
        case qe::CPropertyDataRect::kTypeId:
            break;
        case qe::CPropertyDataProperties::kTypeId:
            if (!sameEntries(*static_cast<const qe::CPropertyDataProperties&>(*x).getProperties(),
                             *static_cast<const qe::CPropertyDataProperties&>(*y).getProperties()))
                return false;
            break;
        default:
            if (!x->equals(*y))
                return false;
        }
    }
    return true;
}

std::vector<qe::u8> writeSet(const qe::Properties& set)
{
    qe::RefPtr<qe::MemoryFile> file = qe::makeRef<qe::MemoryFile>(qe::stringw(u"out.xml"), 4096);
    {
        qe::RefPtr<qe::XmlWriter> writer = qe::makeRef<qe::XmlWriter>(file.get());
        writer->writeHeader();
        set.writeToXml(writer.get(), qe::stringw(), true);
    }
    std::vector<qe::u8> bytes(static_cast<std::size_t>(file->getSize()));
    file->seek(0);
    if (!bytes.empty())
        file->read(bytes.data(), static_cast<qe::s32>(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(qe::XmlReader::kMaxFileSize))
        return 0;
    qe::Logger::setOutput(&discardLog, nullptr);

    qe::RefPtr<qe::Properties> first = readSet(data, size);
    if (!first)
        return 0;
    const std::vector<qe::u8> written = writeSet(*first);
    qe::RefPtr<qe::Properties> second = readSet(written.data(), written.size());
    if (!second || !sameEntries(*first, *second))
        std::abort();
    return 0;
}
