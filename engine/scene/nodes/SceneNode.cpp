/*
 * Turns a scene's navigation calls into scene-manager requests. Each method first checks that a
 * manager exists and fails with false or null without one. gotoSceneFile loads through the content
 * loader, keeps the result only if it is a SceneNode, and hands it to requestScene. closeScenes
 * walks the chain of previous scenes to pick the scene to return to.
 */
#include "engine/scene/nodes/SceneNode.h"

#include "engine/core/content/IContentLoader.h"
#include "engine/scene/manager/SceneManager.h"

namespace qe {

SceneNode::SceneNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ControlNode(key, parent, sceneManager)
{
}

SceneNode::~SceneNode() = default;

const stringw& SceneNode::getStaticClassName()
{
    static const stringw name("SceneNode");
    return name;
}

const PropertyTable& SceneNode::getPropertyTable() const
{
    // SceneNode adds no properties of its own, so the control's table serves it.
    return ControlNode::getPropertyTable();
}

bool SceneNode::onChildrenStateFinished(ChildrenStateFinishedEvent* event)
{
    if (ControlNode::onChildrenStateFinished(event))
        return true;
    // Handled only when ControlNode leaves the event unhandled, so a control-level handler takes
    // precedence over the manager.
    return routeToParent(EventRoute::Bubble, event);
}

bool SceneNode::requestScene(SceneNode* scene, bool keepPreviousVisible, NameId fromState, NameId toState)
{
    SceneManager* manager = getSceneManager();
    if (!scene || !manager)
        return false;
    // The new scene goes over the manager's current input scene, which need not be this one.
    return manager->showScene(manager->getInputScene(), scene, fromState, toState, keepPreviousVisible);
}

SceneNode* SceneNode::gotoSceneFile(const stringw& path, bool keepPreviousVisible, NameId fromState,
                                    NameId toState)
{
    if (path.empty() || !getContentManager())
        return nullptr;
    IContentLoader* loader = getContentLoader();
    if (!loader)
        return nullptr;
    // The loaded object comes with a reference that belongs to this method. Both the rejection
    // path and the path after the request release it exactly once.
    ReferenceCounted* loaded = loader->load(kContentType, path, true);
    if (!loaded)
        return nullptr;
    // The loader answers by content type; anything but a scene is dropped.
    auto* node = dynamic_cast<BaseNode*>(loaded);
    if (!node || !node->isKindOf(kNodeTypeId)) {
        loaded->release();
        return nullptr;
    }
    auto* scene = static_cast<SceneNode*>(node);
    // If the manager refuses, the release below gives up the only reference this method held.
    const bool shown = requestScene(scene, keepPreviousVisible, fromState, toState);
    // When shown, the scene manager holds the scene now.
    scene->release();
    return shown ? scene : nullptr;
}

bool SceneNode::closeScenes(u32 count, NameId fromState, NameId toState)
{
    SceneManager* manager = getSceneManager();
    if (!manager)
        return false;
    SceneNode* target = getPreviousScene();
    // Example: with the chain this, A, B, C and count 2, target starts at A and moves to B and
    // then to C. This, A and B close, and the manager returns to C.
    for (u32 i = 0; i < count && target; ++i)
        target = target->getPreviousScene();
    return manager->closeScenes(this, target, fromState, toState);
}

IMessageBox* SceneNode::showMessageBox(NameId templateName, const array<stringw>& buttonTexts, const stringw& title,
                                       const stringw& body)
{
    SceneManager* manager = getSceneManager();
    if (!manager)
        return nullptr;
    return manager->showMessageBox(this, templateName, buttonTexts, title, body);
}

void SceneNode::stopStateOnChildren(NameId name)
{
    // A child may drop others as its state stops: the sizes are read every time.
    if (ControlNode* root = getTemplateRoot()) {
        const array<BaseNode*>& parts = root->getChildren();
        // The template root's parts stop before the directly attached children.
        for (u32 i = 0; i < parts.size(); ++i)
            parts[i]->stopState(name, true);
    }
    const array<BaseNode*>& children = getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        children[i]->stopState(name, true);
}

} // namespace qe
