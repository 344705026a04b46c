#pragma once

// A small modal scene with a title, a body and a row of buttons, all parts
// of its template: the TextNodes "TitleText" and "BodyText" and every
// ButtonNode named "Button" among the template root's children, in order.
// The scene manager opens it (showMessageBox); a click on one of its
// buttons keeps that button's position and closes the box back to the
// scene below, which then hears the position (MessageBoxClosedEvent). The
// texts live on the box and are pushed into every new template; the box
// holds one reference to each part. Not made by the node factory.
// Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/nodes/controls/ButtonNode.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/nodes/IMessageBox.h"
#include "engine/scene/nodes/SceneNode.h"

namespace qe {

class MessageBoxNode : public SceneNode, public IMessageBox
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::MessageBox;

    MessageBoxNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~MessageBoxNode() override;

    // The creator the scene manager's boxes come from (IMessageBox::setCreator).
    static IMessageBox* create(const ContentKey& key);

    // ---- Class identity ----

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<MessageBoxNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "MessageBoxNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || SceneNode::isKindOf(typeId); }

    // Rebuilds the template, takes its parts and shows the texts in them;
    // nothing without a scene manager.
    void applyTemplate() override;

    // ---- Texts ----

    SceneNode* asSceneNode() override { return this; }
    // Button i shows text i; a button past the end of texts shows none.
    void setButtonTexts(const array<stringw>& texts) override;
    void setTitle(const stringw& title) override;
    void setBody(const stringw& body) override;
    const array<stringw>& getButtonTexts() const { return m_buttonTexts; }
    const stringw& getTitle() const { return m_title; }
    const stringw& getBody() const { return m_body; }

    // ---- Parts and result ----

    TextNode* getTitlePart() const { return m_titlePart.get(); }
    TextNode* getBodyPart() const { return m_bodyPart.get(); }
    const array<RefPtr<ButtonNode>>& getButtons() const { return m_buttons; }

    s32 getResultIndex() const override { return m_resultIndex; }

    // The activated event (67) of one of the box's buttons: keeps its
    // position and closes the box ("NavBackFrom", "NavBackTo"); handled.
    // Other controls' events are not handled and bubble on.
    virtual bool handleClicked(ControlActivatedEvent* event);

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // ControlNode's routing; what it leaves goes to the buttons in order.
    bool routeToChildren(u32 phase, Event* event) override;

private:
    // The texts into the parts that are there.
    void showTexts();

    s32 m_resultIndex = 0;
    stringw m_title;
    stringw m_body;
    array<stringw> m_buttonTexts;
    RefPtr<TextNode> m_titlePart;
    RefPtr<TextNode> m_bodyPart;
    array<RefPtr<ButtonNode>> m_buttons;
};

} // namespace qe
