#pragma once

// A button that, once clicked, closes the scene on show and returns to the
// scene it was shown from ("NavBackFrom", "NavBackTo"). It keeps nothing of
// its own. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/nodes/controls/ButtonNode.h"

namespace qe {

class BackButtonNode : public ButtonNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::BackButton;

    BackButtonNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~BackButtonNode() override;

    // ---- Class identity ----

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<BackButtonNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "BackButtonNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ButtonNode::isKindOf(typeId); }

    // The activated event (67): asks the scene manager's input scene to
    // close back one step. Not handled, so it bubbles on.
    virtual bool goBack(ControlActivatedEvent* event);

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
};

} // namespace qe
