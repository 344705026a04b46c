/*
 * Implements the push button's values and its template wiring. Text and image are stored on the
 * node and pushed into the template's "Text" and "Image" parts whenever either is set, the
 * template is rebuilt, or the dictionary changes. applyTemplate drops the old part references
 * before it looks up new ones, so a template without a part leaves that part null, and the setters
 * then only store the value.
 */
#include "engine/nodes/controls/ButtonNode.h"

#include "engine/nodes/controls/TemplateParts.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

// "Text" takes the text of a value of any type.
void setTextOfAnyValue(ReflectiveObject* object, const PropertyDataRef& value)
{
    // Used for "Text" in place of a typed setter, so that a number or a value of any other type
    // still becomes text.
    static_cast<ButtonNode*>(object)->setText(propertyValueToStringw(value));
}

} // namespace

ButtonNode::ButtonNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ControlNode(key, parent, sceneManager)
{
}

ButtonNode::~ButtonNode() = default;

const stringw& ButtonNode::getStaticClassName()
{
    static const stringw name("ButtonNode");
    return name;
}

const PropertyTable& ButtonNode::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        ControlNode::getPropertyTable(),
        {
            PropertyTableEntry{string("Text"), &setTextOfAnyValue, &propertyGetter<&ButtonNode::getText>},
            propertyEntry<&ButtonNode::getImage, &ButtonNode::setImage>("Image"),
        });
    return table;
}

void ButtonNode::setText(const stringw& text)
{
    m_text = text;
    if (m_textPart)
        m_textPart->setText(m_text);
}

void ButtonNode::setImage(AtlasImage* image)
{
    m_image.assign(image);
    if (m_imagePart)
        m_imagePart->setAtlasTexture(m_image.get());
}

void ButtonNode::applyTemplate()
{
    if (!getSceneManager())
        return;
    ControlNode::applyTemplate();
    // Reset before the search; otherwise parts of the previous template would stay referenced when
    // the new template lacks them.
    m_textPart.reset();
    m_imagePart.reset();
    static const NameId textPart("Text");
    static const NameId imagePart("Image");
    if (ControlNode* root = getTemplateRoot()) {
        m_textPart.assign(findPart<TextNode>(root, textPart));
        m_imagePart.assign(findPart<SpriteNode>(root, imagePart));
    }
    // Running the setters again pushes the stored text and image into the parts just found.
    setText(m_text);
    setImage(m_image.get());
}

void ButtonNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    ControlNode::copyValuesFrom(source, sceneManager);
    const auto* button = dynamic_cast<const ButtonNode*>(source);
    // A source that is not a button, or the button itself, leaves the text and image untouched.
    if (!button || button == this)
        return;
    setText(button->m_text);
    setImage(button->m_image.get());
}

bool ButtonNode::onDictionaryChanged(DictionaryChangedEvent* event)
{
    ControlNode::onDictionaryChanged(event);
    if (m_textPart)
        m_textPart->setText(m_text);
    return false;
}

void ButtonNode::writeProperties(Properties& set) const
{
    ControlNode::writeProperties(set);
    // Empty text and a null image are not written, so reading the set back leaves the defaults.
    if (!m_text.empty())
        set.setStringW("Text", m_text);
    if (m_image)
        set.setAtlasTexture("Image", m_image.get());
}

void ButtonNode::readProperties(Properties& set)
{
    ControlNode::readProperties(set);
    PropertyDataRef value;
    // The text goes through propertyValueToStringw, as the table entry does, so a value of any
    // type reads as text.
    if (findPresent(set, "Text", value))
        setText(propertyValueToStringw(value));
    readPresent(set, "Image", this, &ButtonNode::setImage);
}

} // namespace qe
