#pragma once

// The push button: a control that shows a text and an image through the
// "Text" (TextNode) and "Image" (SpriteNode) parts of its template. The text
// and image live on the button and are pushed into every new template; the
// button holds the image and one reference to each part it found. Clicks,
// focus, hover and the visual states are ControlNode's. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"
#include "engine/nodes/ResourceProperties.h"
#include "engine/nodes/sprite/SpriteNode.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/nodes/ControlNode.h"

namespace qe {

class ButtonNode : public ControlNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Button;

    ButtonNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~ButtonNode() override;

    // ---- Class identity ----

    // ControlNode's table, then "Text" (the text of a value of any type) and
    // "Image" (null for a value that holds no atlas image).
    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<ButtonNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "ButtonNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ControlNode::isKindOf(typeId); }

    // ControlNode's copy, then a button source's text and image.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // ControlNode's handling, then the text goes to the part again. Not handled.
    bool onDictionaryChanged(DictionaryChangedEvent* event) override;
    // Rebuilds the template, takes its parts and shows the text and image
    // in them; nothing without a scene manager.
    void applyTemplate() override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    // Stored, and shown by the "Text" part when there is one.
    void setText(const stringw& text);
    const stringw& getText() const { return m_text; }
    // Held (null allowed), and shown by the "Image" part when there is one.
    void setImage(AtlasImage* image);
    AtlasImage* getImage() const { return m_image.get(); }

    // The parts of the current template; null when it has none.
    TextNode* getTextPart() const { return m_textPart.get(); }
    SpriteNode* getImagePart() const { return m_imagePart.get(); }

private:
    stringw m_text;
    RefPtr<AtlasImage> m_image;
    RefPtr<TextNode> m_textPart;
    RefPtr<SpriteNode> m_imagePart;
};

} // namespace qe
