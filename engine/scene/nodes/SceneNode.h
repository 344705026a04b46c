#pragma once

// A screen's root node and the base of the game's screens: a control that
// also keeps what its scene manager tracks per scene, passes its children's
// finished states up to the manager, and turns a screen's navigation calls
// into requests to the manager. Without a manager every request fails.
// Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/nodes/ControlNode.h"
#include "engine/scene/nodes/NodeWeakRef.h"

namespace qe {

class IMessageBox;
class Scheduler;
class SceneManager;

class SceneNode : public ControlNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Scene;

    // Without scheduler and previous scene until the scene manager sets them.
    SceneNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~SceneNode() override;

    // ---- Class identity ----

    // ControlNode's table unchanged.
    const PropertyTable& getPropertyTable() const override;
    // The copy starts without scheduler or previous scene: those are the
    // manager's to set.
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<SceneNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "SceneNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ControlNode::isKindOf(typeId); }

    // ControlNode's handling; what it leaves unhandled bubbles to the parent
    // (the scene manager, which completes navigations with it).
    bool onChildrenStateFinished(ChildrenStateFinishedEvent* event) override;

    // ---- Requests to the scene manager ----

    // Shows scene over the manager's input scene. fromState and toState name
    // the navigation states (-1: the manager's defaults). False for a null
    // scene, without a scene manager, or when the manager refuses.
    bool requestScene(SceneNode* scene, bool keepPreviousVisible, NameId fromState = NameId(),
                      NameId toState = NameId());

    // Loads the scene file at path (relative to the current directory of the
    // content manager) and shows it as requestScene does. The shown scene,
    // which the scene manager holds (the caller gets no reference), or null:
    // for an empty path, without a content manager, when nothing loads, when
    // the file's root is not a SceneNode, or when the request is refused.
    SceneNode* gotoSceneFile(const stringw& path, bool keepPreviousVisible, NameId fromState = NameId(),
                             NameId toState = NameId());

    // Closes this scene and count more scenes below it, returning to the
    // scene below the last one closed (-1 states: the manager's defaults).
    // A chain shorter than that gives the manager no target, and it refuses.
    // False without a scene manager.
    bool closeScenes(u32 count, NameId fromState = NameId(), NameId toState = NameId());

    // Asks the manager for a box made from the named template over this
    // scene; null without a manager or on refusal. Its parent keeps it; the
    // caller takes no reference.
    IMessageBox* showMessageBox(NameId templateName, const array<stringw>& buttonTexts, const stringw& title,
                                const stringw& body);

    // Stops the state name at once on the template root's children and on
    // the direct children.
    void stopStateOnChildren(NameId name);

    // ---- Kept for the scene manager ----

    // The scene under this one, which closing returns to; null when this one
    // replaced all others or that scene has died.
    SceneNode* getPreviousScene() const { return m_previousScene.get(); }
    void setPreviousScene(SceneNode* scene) { m_previousScene.reset(scene); }

    // The scheduler the scene manager made for this scene (not counted): the
    // states of the scene's nodes run their animators on it.
    Scheduler* getOwnSceneScheduler() const { return m_sceneScheduler; }
    void setSceneScheduler(Scheduler* scheduler) { m_sceneScheduler = scheduler; }

private:
    Scheduler* m_sceneScheduler = nullptr;
    TypedNodeWeakRef<SceneNode, kNodeTypeId> m_previousScene;
};

} // namespace qe
