/*
 * On the activated event, the back button finds the scene manager's input scene and has it close
 * scenes using the navigation states' back-from and back-to names. It adds that one handler to
 * ButtonNode's event table.
 */
#include "engine/nodes/controls/BackButtonNode.h"

#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/NavigationStates.h"
#include "engine/scene/nodes/SceneNode.h"

namespace qe {

BackButtonNode::BackButtonNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ButtonNode(key, parent, sceneManager)
{
}

BackButtonNode::~BackButtonNode() = default;

const stringw& BackButtonNode::getStaticClassName()
{
    static const stringw name("BackButtonNode");
    return name;
}

bool BackButtonNode::goBack(ControlActivatedEvent*)
{
    SceneManager* manager = getSceneManager();
    SceneNode* current = manager ? manager->getInputScene() : nullptr;
    // With no scene manager or no input scene, the click does nothing here. Returning false lets
    // the event go on in either case.
    if (current)
        current->closeScenes(0, navigationStates().backFrom, navigationStates().backTo);
    return false;
}

const MessageMap& BackButtonNode::getEventTable()
{
    static const MessageMap table = makeEventTable(
        ButtonNode::getEventTable(), {
                                         {ControlActivatedEvent::kTypeId, eventHandler<&BackButtonNode::goBack>},
                                     });
    return table;
}

} // namespace qe
