#include "engine/nodes/StandardNodes.h"

#include "engine/nodes/lists/ListNode.h"
#include "engine/nodes/shapes/PolygonNode.h"
#include "engine/nodes/sound/SoundNode.h"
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
    factory.registerNodeClass<SoundNode>();
    factory.registerNodeClass<ListNode>();
}

} // namespace qe
