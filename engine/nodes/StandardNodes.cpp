#include "engine/nodes/StandardNodes.h"

#include "engine/nodes/sound/SoundNode.h"
#include "engine/scene/nodes/NodeFactory.h"

namespace qe {

void registerStandardNodes(NodeFactory& factory)
{
    factory.registerNodeClass<SoundNode>();
}

} // namespace qe
