// Arbitrary bytes read as a particle collection through the content manager,
// whose folder holds a picture ("page.png" beside the collection) for the
// emitters' textures. Every emitter then drives a particle system for a few
// steps and draws into the null driver, and the collection is written out.

#include "engine/core/io/MemoryFile.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/nodes/particles/ParticleCollection.h"
#include "engine/nodes/particles/ParticleProcessors.h"
#include "engine/nodes/particles/ParticleSystemNode.h"
#include "tests/fuzz/ContentFuzzing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qe;
    fuzz::ContentFuzzWorld& world = fuzz::contentFuzzWorld();
    static const bool registered = (registerParticleProcessors(*world.processors), true);
    (void)registered;
    const RefPtr<IInputFile> file = fuzz::ContentFuzzWorld::file(data, size, u"atlases/fuzz.xml");
    {
        const RefPtr<ParticleCollection> collection =
            world.manager->loadAs<ParticleCollection>(ParticleCollection::kContentType, file.get());
        if (collection) {
            for (auto it = collection->getEmitters().getIterator(); !it.atEnd(); ++it) {
                auto node = makeRef<ParticleSystemNode>(ContentKey(world.manager.get(), stringw()), nullptr, nullptr);
                node->setGlobal(true);
                node->setEmitterName(stringw(it->key));
                BaseEmitter* emitter = node->getEmitter();
                if (!emitter)
                    continue;
                for (u32 step : {0u, 30u, 200u, 1000u}) {
                    emitter->run(step);
                    node->run(step);
                }
                node->render(world.driver.get(), 0);
            }
            const auto out = makeRef<MemoryFile>(stringw(u"out.xml"), 256);
            const auto writer = makeRef<XmlWriter>(out.get());
            collection->saveToXml(writer.get());
        }
    }
    world.manager->clear();
    return 0;
}
