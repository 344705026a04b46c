/*
 * Fills two name-keyed registries, refusing null creators and taken names. It looks creators up by
 * exact name to make nodes and animators. The engine services build the one factory on demand and
 * hand it out through a free accessor.
 */
#include "engine/scene/nodes/NodeFactory.h"

#include "engine/core/system/EngineServices.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/ControlNode.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/states/KeyFrame.h"
#include "engine/scene/states/SetProps.h"
#include "engine/scene/states/SetStates.h"

namespace qe {

NodeFactory::NodeFactory()
{
    // The scene framework's own classes.
    registerNodeClass<BaseNode>();
    // Each class registers under its static class name, so class names in scene files must match
    // what getClassName returns.
    registerNodeClass<TemplateCollectionNode>();
    registerNodeClass<ControlNode>();
    registerNodeClass<SceneNode>();

    registerAnimatorKind<KeyFrame>();
    registerAnimatorKind<SetProps>();
    registerAnimatorKind<SetStates>();
}

NodeFactory::~NodeFactory() = default;

bool NodeFactory::registerClass(const stringw& name, NodeCreator creator)
{
    if (!creator)
        return false;
    // A repeated name is refused even when it comes with the same creator.
    return m_nodeClasses.insertUnique(name, creator).inserted;
}

bool NodeFactory::registerAnimator(const stringw& name, AnimatorCreator creator)
{
    if (!creator)
        return false;
    return m_animatorKinds.insertUnique(name, creator).inserted;
}

BaseNode* NodeFactory::createNode(const stringw& name, const ContentKey& key) const
{
    const NodeCreator* creator = m_nodeClasses.findValue(name);
    return creator ? (*creator)(key) : nullptr;
}

Animator* NodeFactory::createAnimator(const stringw& name) const
{
    const AnimatorCreator* creator = m_animatorKinds.findValue(name);
    return creator ? (*creator)() : nullptr;
}

NodeFactory* EngineServices::getNodeFactory()
{
    return made(m_nodeFactory);
}

NodeFactory& getNodeFactory()
{
    return *EngineServices::instance()->getNodeFactory();
}

} // namespace qe
