// Arbitrary bytes read as an atlas collection through the content manager,
// whose folder holds a page picture ("page.png" beside the collection). Every
// sub-image is measured; then the collection is written and read back, which
// must give as many sub-images again, less those whose name starts with a
// zero unit (text is written up to its first zero).

#include "engine/core/io/MemoryFile.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "tests/fuzz/ContentFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

qe::RefPtr<qe::AtlasTextureCollection> load(qe::CContentManager& manager, qe::IInputFile* file)
{
    return manager.loadAs<qe::AtlasTextureCollection>(qe::AtlasTextureCollection::kContentType, file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qe;
    fuzz::ContentFuzzWorld& world = fuzz::contentFuzzWorld();
    const RefPtr<IInputFile> file = fuzz::ContentFuzzWorld::file(data, size, u"atlases/fuzz.xml");
    {
        const RefPtr<AtlasTextureCollection> set = load(*world.manager, file.get());
        if (!set)
            std::abort(); // a collection comes back even when it holds nothing
        u32 writable = 0;
        for (const RefPtr<AtlasImage>& image : set->getSubImages()) {
            image->getSize();
            image->getFrameNumber();
            writable += image->getResourceName()[0] != 0 ? 1 : 0;
        }

        const auto written = makeRef<MemoryFile>(stringw(u"atlases/again.xml"), 4096);
        {
            const RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(world.fileSystem->createXmlWriter(written.get()));
            writer->writeHeader();
            set->saveToXml(writer.get());
        }
        written->seek(0);
        const RefPtr<AtlasTextureCollection> again = load(*world.manager, written.get());
        if (!again || again->getSubImages().size() != writable)
            std::abort();
    }
    world.manager->clear();
    return 0;
}
