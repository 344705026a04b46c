/*
 * Keeps a message box's texts and closing result, finds which template button sent an activation,
 * and closes the box through the navigation states. create goes through a file-local creator and
 * falls back to a plain box.
 */
#include "engine/scene/nodes/MessageBoxNode.h"

#include "engine/scene/nodes/NavigationStates.h"

namespace qe {

namespace {

MessageBoxNode::Creator g_creator = nullptr;

// Interned on the first call, then reused by every findButton comparison.
NameId buttonName()
{
    static const NameId name("Button");
    return name;
}

} // namespace

MessageBoxNode::MessageBoxNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : SceneNode(key, parent, sceneManager)
{
}

MessageBoxNode::~MessageBoxNode() = default;

const stringw& MessageBoxNode::getStaticClassName()
{
    static const stringw name("MessageBoxNode");
    return name;
}

void MessageBoxNode::setButtonTexts(const array<stringw>& texts)
{
    m_buttonTexts = texts;
}

void MessageBoxNode::setTitle(const stringw& title)
{
    m_title = title;
}

void MessageBoxNode::setBody(const stringw& body)
{
    m_body = body;
}

s32 MessageBoxNode::findButton(const BaseNode* node) const
{
    const ControlNode* root = getTemplateRoot();
    if (!node || !root)
        return -1;
    // Only qualifying buttons advance the count, so other parts between them do not shift
    // positions. With children Title, Button, Label, Button, the second Button gets 1.
    s32 index = 0;
    for (const BaseNode* part : root->getChildren()) {
        if (part->getName() != buttonName() || !part->isKindOf(NodeTypeId::Button))
            continue;
        if (part == node)
            return index;
        ++index;
    }
    return -1;
}

bool MessageBoxNode::handleClicked(ControlActivatedEvent* event)
{
    const s32 index = findButton(event->node);
    if (index < 0)
        return false;
    m_resultIndex = static_cast<u32>(index);
    closeScenes(0, navigationStates().backFrom, navigationStates().backTo);
    return true;
}

const MessageMap& MessageBoxNode::getEventTable()
{
    // Built once from ControlNode's table plus this handler, so a box keeps all control handling.
    static const MessageMap table = makeEventTable(ControlNode::getEventTable(), {
        {ControlActivatedEvent::kTypeId, eventHandler<&MessageBoxNode::handleClicked>},
    });
    return table;
}

MessageBoxNode* MessageBoxNode::create(const ContentKey& key)
{
    if (g_creator)
        return g_creator(key);
    // Without a creator this gives a plain box, whereas IMessageBox::create gives null.
    return new MessageBoxNode(key, nullptr, nullptr);
}

void MessageBoxNode::setCreator(Creator creator)
{
    g_creator = creator;
}

} // namespace qe
