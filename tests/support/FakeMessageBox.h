#pragma once

// A message box for scene-framework tests, where the standard nodes' box is
// out of reach: it keeps the texts the scene manager gives it and closes
// itself, as a click on one of its buttons would, with choose(). Register
// it for a test's duration with a FakeMessageBox::Registration.

#include "engine/scene/nodes/IMessageBox.h"
#include "engine/scene/nodes/NavigationStates.h"
#include "engine/scene/nodes/SceneNode.h"

namespace qe::test {

class FakeMessageBox : public SceneNode, public IMessageBox
{
public:
    explicit FakeMessageBox(const ContentKey& key) : SceneNode(key, nullptr, nullptr) {}

    u32 getNodeTypeId() const override { return NodeTypeId::MessageBox; }
    bool isKindOf(u32 typeId) const override { return typeId == NodeTypeId::MessageBox || SceneNode::isKindOf(typeId); }

    SceneNode* asSceneNode() override { return this; }
    void setButtonTexts(const array<stringw>& texts) override { buttonTexts = texts; }
    void setTitle(const stringw& text) override { title = text; }
    void setBody(const stringw& text) override { body = text; }
    s32 getResultIndex() const override { return resultIndex; }

    // Keeps index as the result and closes the box back to its owner.
    bool choose(s32 index)
    {
        resultIndex = index;
        return closeScenes(0, navigationStates().backFrom, navigationStates().backTo);
    }

    static IMessageBox* create(const ContentKey& key)
    {
        ++made;
        return new FakeMessageBox(key);
    }

    // The creator of the scene manager's boxes while it lives.
    struct Registration
    {
        Registration() { IMessageBox::setCreator(&FakeMessageBox::create); }
        ~Registration() { IMessageBox::setCreator(nullptr); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
    };

    static inline int made = 0;
    array<stringw> buttonTexts;
    stringw title;
    stringw body;
    s32 resultIndex = 0;
};

} // namespace qe::test
