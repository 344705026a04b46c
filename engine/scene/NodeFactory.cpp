#include "engine/scene/NodeFactory.h"

#include "engine/core/EngineServices.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/SceneNode.h"

namespace qe {

NodeFactory::NodeFactory()
{
    // Node classes first, then animator kinds. Each engine class adds its
    // line here as it is written, in this order: BaseNode,
    // TemplateCollectionNode, SpriteNode, NineGridSpriteNode, PolygonNode,
    // TextNode, ControlNode, ButtonNode, BackButtonNode, CheckBoxNode,
    // EditNode, ListNode, SliderNode, ProgressBarNode, SceneNode,
    // TabSceneNode, ParticleSystemNode, SoundNode, SpawnerNode; then KeyFrame,
    // SetProps, SetStates.
    registerNodeClass<BaseNode>();
    registerNodeClass<ControlNode>();
    registerNodeClass<SceneNode>();
}

NodeFactory::~NodeFactory() = default;

bool NodeFactory::registerClass(const stringw& name, NodeCreator creator)
{
    if (!creator)
        return false;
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

NodeFactory& getNodeFactory()
{
    return *EngineServices::instance()->getNodeFactory();
}

} // namespace qe
