#include "engine/nodes/StandardNodes.h"

#include "engine/nodes/particles/ParticleProcessors.h"
#include "engine/nodes/particles/ParticleSystemNode.h"
#include "engine/nodes/shapes/PolygonNode.h"
#include "engine/nodes/sound/SoundNode.h"
#include "engine/nodes/spawner/SpawnerNode.h"
#include "engine/nodes/sprite/NineGridSpriteNode.h"
#include "engine/nodes/sprite/SpriteNode.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/nodes/NodeFactory.h"

namespace qe {

void registerStandardNodes(NodeFactory& factory)
{
    factory.registerNodeClass<SpriteNode>();
    factory.registerNodeClass<TextNode>();
    factory.registerNodeClass<NineGridSpriteNode>();
    factory.registerNodeClass<PolygonNode>();
    factory.registerNodeClass<ParticleSystemNode>();
    factory.registerNodeClass<SoundNode>();
    factory.registerNodeClass<SpawnerNode>();
}

void registerStandardProcessors(CContentProcessorsManager& processors)
{
    registerParticleProcessors(processors);
}

} // namespace qe
