/*
 * Registers each standard node class with the given factory, one call per class, and installs
 * MessageBoxNode's create function as the creator IMessageBox uses. registerStandardProcessors
 * passes the processors manager on to the particle registrations. Nothing here keeps state of its
 * own; the factory and the manager hold what is registered.
 */
#include "engine/nodes/StandardNodes.h"

#include "engine/nodes/controls/BackButtonNode.h"
#include "engine/nodes/controls/ButtonNode.h"
#include "engine/nodes/controls/CheckBoxNode.h"
#include "engine/nodes/controls/ProgressBarNode.h"
#include "engine/nodes/controls/SliderNode.h"
#include "engine/nodes/edit/EditNode.h"
#include "engine/nodes/lists/ListNode.h"
#include "engine/nodes/particles/ParticleProcessors.h"
#include "engine/nodes/particles/ParticleSystemNode.h"
#include "engine/nodes/scenes/MessageBoxNode.h"
#include "engine/nodes/scenes/TabSceneNode.h"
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
    // Fifteen classes, each registered once. BaseProgressBarNode is not among them, which matches
    // its clone returning null.
    factory.registerNodeClass<SpriteNode>();
    factory.registerNodeClass<TextNode>();
    factory.registerNodeClass<NineGridSpriteNode>();
    factory.registerNodeClass<PolygonNode>();
    factory.registerNodeClass<ParticleSystemNode>();
    factory.registerNodeClass<SoundNode>();
    factory.registerNodeClass<SpawnerNode>();
    factory.registerNodeClass<ButtonNode>();
    factory.registerNodeClass<CheckBoxNode>();
    factory.registerNodeClass<BackButtonNode>();
    factory.registerNodeClass<ProgressBarNode>();
    factory.registerNodeClass<SliderNode>();
    factory.registerNodeClass<EditNode>();
    factory.registerNodeClass<TabSceneNode>();
    factory.registerNodeClass<ListNode>();
    // Message boxes are opened by scene managers, not by name.
    IMessageBox::setCreator(&MessageBoxNode::create);
}

void registerStandardProcessors(CContentProcessorsManager& processors)
{
    // The particle processors are the only ones registered from here.
    registerParticleProcessors(processors);
}

} // namespace qe
