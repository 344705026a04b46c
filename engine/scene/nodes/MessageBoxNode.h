#pragma once

// A small modal scene built from a template (SceneManager::showMessageBox).
// It keeps its title, body and button texts; when one of its buttons is
// clicked it keeps that button's position and closes itself back to the
// scene below, which then hears the position (MessageBoxClosedEvent). A box
// that also shows the texts derives from it and registers its creator.
// Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/scene/events/ControlEvents.h"
#include "engine/scene/nodes/SceneNode.h"

namespace qe {

class MessageBoxNode : public SceneNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::MessageBox;

    // How showMessageBox makes a box: a new box with the key, no parent and
    // no scene manager, holding one reference.
    using Creator = MessageBoxNode* (*)(const ContentKey& key);

    MessageBoxNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~MessageBoxNode() override;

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

    // ---- Texts ----

    virtual void setButtonTexts(const array<stringw>& texts);
    virtual void setTitle(const stringw& title);
    virtual void setBody(const stringw& body);
    const array<stringw>& getButtonTexts() const { return m_buttonTexts; }
    const stringw& getTitle() const { return m_title; }
    const stringw& getBody() const { return m_body; }

    // ---- Result ----

    // The position among the box's buttons of the one that closed it; 0
    // until one does.
    u32 getResultIndex() const { return m_resultIndex; }

    // The position of node among the box's buttons (the direct children of
    // the template root that are buttons named "Button", in child order), or
    // -1 when it is none of them.
    s32 findButton(const BaseNode* node) const;

    // 67: when the activated control is one of the box's buttons, keeps its
    // position and closes the box back to the scene below ("NavBackFrom",
    // "NavBackTo"); handled. Other controls' clicks go on bubbling.
    virtual bool handleClicked(ControlActivatedEvent* event);

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    // ---- Making boxes ----

    // A box from the registered creator, or a MessageBoxNode without one.
    static MessageBoxNode* create(const ContentKey& key);
    // Null goes back to plain MessageBoxNodes. Main thread only.
    static void setCreator(Creator creator);

private:
    u32 m_resultIndex = 0;
    stringw m_title;
    stringw m_body;
    array<stringw> m_buttonTexts;
};

} // namespace qe
