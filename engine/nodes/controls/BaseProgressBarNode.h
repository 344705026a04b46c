#pragma once

// The base of progress bars: a control that keeps a range and a value in it
// (ValueRange's rules) and calls updateKnob whenever a setter runs. It draws
// nothing itself; only subclasses are made and cloned. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/nodes/controls/ValueRange.h"
#include "engine/scene/nodes/ControlNode.h"

namespace qe {

class BaseProgressBarNode : public ControlNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::BaseProgressBar;

    BaseProgressBarNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~BaseProgressBarNode() override;

    // ---- Class identity ----

    // ControlNode's table, then "MinValue", "MaxValue" and "Value".
    const PropertyTable& getPropertyTable() const override;
    // Null: the class stands for its subclasses only.
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override;
    static const stringw& getStaticClassName(); // "BaseProgressBarNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ControlNode::isKindOf(typeId); }

    // ControlNode's copy, then a bar source's three values as they are.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    void writeProperties(Properties& set) const override;
    // The values go into the fields unchecked; the knob waits for the next
    // setter or template.
    void readProperties(Properties& set) override;

    // ---- Values ----

    // Refused values change nothing (see ValueRange); each accepted one, and
    // every setValue, ends with updateKnob.
    void setMinValue(f32 value);
    void setMaxValue(f32 value);
    void setValue(f32 value);
    f32 getMinValue() const { return m_range.minValue; }
    f32 getMaxValue() const { return m_range.maxValue; }
    f32 getValue() const { return m_range.value; }

    // Shows the value; nothing here.
    virtual void updateKnob();

protected:
    const ValueRange& getRange() const { return m_range; }

private:
    ValueRange m_range;
};

} // namespace qe
