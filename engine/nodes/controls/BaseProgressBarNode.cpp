/*
 * Keeps a progress bar's minimum, maximum and value in a ValueRange and connects them to the
 * property table, copying, and reading and writing of properties. The setters pass through the
 * range and then call updateKnob, which subclasses override to place their knob; here it is empty.
 */
#include "engine/nodes/controls/BaseProgressBarNode.h"

namespace qe {

BaseProgressBarNode::BaseProgressBarNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ControlNode(key, parent, sceneManager)
{
}

BaseProgressBarNode::~BaseProgressBarNode() = default;

const stringw& BaseProgressBarNode::getStaticClassName()
{
    static const stringw name("BaseProgressBarNode");
    return name;
}

const PropertyTable& BaseProgressBarNode::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        ControlNode::getPropertyTable(),
        {
            propertyEntry<&BaseProgressBarNode::getMinValue, &BaseProgressBarNode::setMinValue>("MinValue"),
            propertyEntry<&BaseProgressBarNode::getMaxValue, &BaseProgressBarNode::setMaxValue>("MaxValue"),
            propertyEntry<&BaseProgressBarNode::getValue, &BaseProgressBarNode::setValue>("Value"),
        });
    return table;
}

BaseNode* BaseProgressBarNode::clone(BaseNode*, SceneManager*)
{
    return nullptr;
}

void BaseProgressBarNode::setMinValue(f32 value)
{
    // setMin reports whether it took the value, so a refused minimum leaves the knob where it is.
    if (m_range.setMin(value))
        updateKnob();
}

void BaseProgressBarNode::setMaxValue(f32 value)
{
    if (m_range.setMax(value))
        updateKnob();
}

void BaseProgressBarNode::setValue(f32 value)
{
    // setValue's result is not checked, so the knob is updated even when the range keeps its old
    // value.
    m_range.setValue(value);
    updateKnob();
}

void BaseProgressBarNode::updateKnob()
{
}

void BaseProgressBarNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    ControlNode::copyValuesFrom(source, sceneManager);
    if (const auto* bar = dynamic_cast<const BaseProgressBarNode*>(source))
        m_range = bar->m_range;
}

void BaseProgressBarNode::writeProperties(Properties& set) const
{
    ControlNode::writeProperties(set);
    m_range.writeTo(set);
}

void BaseProgressBarNode::readProperties(Properties& set)
{
    ControlNode::readProperties(set);
    // The fields are written directly, without the setters' checks, so a saved set whose minimum
    // is above its maximum is kept as it is.
    readPresent(set, "MinValue", m_range.minValue);
    readPresent(set, "MaxValue", m_range.maxValue);
    readPresent(set, "Value", m_range.value);
}

} // namespace qe
