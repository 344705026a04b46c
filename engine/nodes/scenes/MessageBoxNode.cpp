/*
 * Keeps the title, body and button texts on the box and pushes them into whichever template parts
 * exist. applyTemplate drops the old parts and looks up the new ones on each rebuild, then calls
 * showTexts, so texts set earlier reach new parts. The button list it builds is shared by click
 * handling and routing: a button's position in it becomes the result index. Clicks arrive through
 * the event table as ControlActivatedEvent.
 */
#include "engine/nodes/scenes/MessageBoxNode.h"

#include "engine/nodes/controls/TemplateParts.h"
#include "engine/scene/nodes/NavigationStates.h"

namespace qe {

MessageBoxNode::MessageBoxNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : SceneNode(key, parent, sceneManager)
{
}

MessageBoxNode::~MessageBoxNode() = default;

IMessageBox* MessageBoxNode::create(const ContentKey& key)
{
    // Made without a scene manager, so applyTemplate takes no parts while getSceneManager()
    // returns null.
    return new MessageBoxNode(key, nullptr, nullptr);
}

const stringw& MessageBoxNode::getStaticClassName()
{
    static const stringw name("MessageBoxNode");
    return name;
}

void MessageBoxNode::setButtonTexts(const array<stringw>& texts)
{
    m_buttonTexts = texts;
    // Before any template has been applied the part lists are empty, and only the stored texts
    // change.
    showTexts();
}

void MessageBoxNode::setTitle(const stringw& title)
{
    m_title = title;
    // Without a title part the text is only kept; showTexts pushes it after the next
    // applyTemplate.
    if (m_titlePart)
        m_titlePart->setText(m_title);
}

void MessageBoxNode::setBody(const stringw& body)
{
    m_body = body;
    if (m_bodyPart)
        m_bodyPart->setText(m_body);
}

void MessageBoxNode::showTexts()
{
    if (m_titlePart)
        m_titlePart->setText(m_title);
    if (m_bodyPart)
        m_bodyPart->setText(m_body);
    for (u32 i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setText(i < m_buttonTexts.size() ? m_buttonTexts[i] : stringw());
}

void MessageBoxNode::applyTemplate()
{
    if (!getSceneManager())
        return;
    SceneNode::applyTemplate();
    // References to the old template's parts are dropped first, so a root that lacks them leaves
    // no stale parts behind.
    m_titlePart.reset();
    m_bodyPart.reset();
    m_buttons.clear();
    static const NameId titleText("TitleText");
    static const NameId bodyText("BodyText");
    static const NameId buttonName("Button");
    if (const ControlNode* root = getTemplateRoot()) {
        m_titlePart.assign(findPart<TextNode>(root, titleText));
        m_bodyPart.assign(findPart<TextNode>(root, bodyText));
        for (BaseNode* child : root->getChildren()) {
            // Name and kind must both match; a "Button" of another kind is skipped, and child
            // order decides each button's index.
            if (child->getName() != buttonName || !child->isKindOf(ButtonNode::kNodeTypeId))
                continue;
            // The cast makes sure the node really is a ButtonNode before it is held as one.
            if (auto* button = dynamic_cast<ButtonNode*>(child))
                m_buttons.push_back(RefPtr<ButtonNode>(button));
        }
    }
    showTexts();
}

bool MessageBoxNode::handleClicked(ControlActivatedEvent* event)
{
    for (u32 i = 0; i < m_buttons.size(); ++i) {
        // Matched by pointer; activations from other controls fall through to false and bubble on.
        if (m_buttons[i].get() != event->node)
            continue;
        // Clicking the second matching "Button" child stores 1.
        m_resultIndex = static_cast<s32>(i);
        closeScenes(0, navigationStates().backFrom, navigationStates().backTo);
        return true;
    }
    return false;
}

const MessageMap& MessageBoxNode::getEventTable()
{
    static const MessageMap table = makeEventTable(
        SceneNode::getEventTable(), {
                                        {ControlActivatedEvent::kTypeId, eventHandler<&MessageBoxNode::handleClicked>},
                                    });
    return table;
}

bool MessageBoxNode::routeToChildren(u32 phase, Event* event)
{
    // The buttons only see what SceneNode's routing left unhandled.
    if (SceneNode::routeToChildren(phase, event))
        return true;
    if (!letsInputThrough(event))
        return false;
    // A handler may rebuild the template on the way: the size is read every time.
    for (u32 i = 0; i < m_buttons.size(); ++i) {
        // The local reference keeps the button alive during dispatch even if the list is cleared
        // meanwhile.
        const RefPtr<ButtonNode> button = m_buttons[i];
        // Only buttons whose category mask shares a bit with the event's are offered it.
        if ((button->getCategoryMask() & event->getCategoryMask()) && button->dispatch(phase, event))
            return true;
    }
    return false;
}

} // namespace qe
