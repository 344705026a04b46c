#pragma once

// What the particle and spawner tests share: a content manager over a
// scratch folder with the particle processors, a recording scene manager
// whose scenes run on one scheduler, textures from small generated PNG
// files, and access to the engine's random stream.

#include "engine/core/math/RandomGenerator.h"
#include "engine/core/system/EngineServices.h"
#include "engine/nodes/particles/ParticleProcessors.h"
#include "engine/nodes/particles/ParticleSystemNode.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <string>

namespace qe::test {

inline RandomGenerator& randomStream()
{
    return *EngineServices::instance()->getRandomGenerator();
}

class ParticleWorld
{
public:
    ParticleWorld()
    {
        registerParticleProcessors(*content.processors);
        sceneManager.sceneScheduler = &scheduler;
    }

    CContentManager* manager() const { return content.manager.get(); }

    // A width x height picture written as name and loaded as an atlas image.
    RefPtr<AtlasImage> texture(const std::string& name = "spark.png", u32 width = 16, u32 height = 8)
    {
        content.writePng(name, width, height);
        return manager()->loadAs<AtlasImage>(AtlasImage::kContentType, stringw(name.c_str()), false);
    }

    // A particle system of this world's content manager in a scene that runs
    // on scheduler.
    RefPtr<ParticleSystemNode> node()
    {
        auto made = makeRef<ParticleSystemNode>(ContentKey(manager(), stringw()), nullptr, nullptr);
        made->setSceneManager(&sceneManager, fakeScene());
        return made;
    }

    // Declared first: nodes refer to them until they die.
    ContentWorld content;
    Scheduler scheduler;
    RecordingSceneManager sceneManager;
};

} // namespace qe::test
