#pragma once

// Slider and scroll bar in one. Its parts come from the template: the track
// "SlidingArea", the "Knob", and the step buttons "NextButton" and
// "PrevButton", each held with one reference. It keeps a range and a value
// (ValueRange's rules), a step and a page size, the share of the range a
// list shows at once. Pressing or dragging on the track, the step buttons
// and the keys change the value and tell the parent (ValueChangedEvent);
// setters never do. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/nodes/controls/ValueRange.h"
#include "engine/scene/nodes/ControlNode.h"

namespace qe {

// The KnobType values of sliders; other values leave the knob alone.
namespace SliderKnob {
inline constexpr s32 Move = 0;    // the knob slides along the track
inline constexpr s32 Stretch = 1; // the knob covers the track up to the value
inline constexpr s32 Page = 2;    // the knob's length shows the page share; it slides
} // namespace SliderKnob

class SliderNode : public ControlNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Slider;
    static constexpr f32 kDefaultDelta = 5.0f;
    // The shortest knob of SliderKnob::Page.
    static constexpr f32 kMinPageKnobLength = 25.0f;

    SliderNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~SliderNode() override;

    // ---- Class identity ----

    // ControlNode's table, then "MinValue", "MaxValue", "Value" (through the
    // setters), "DeltaValue" and "KnobType" (stored).
    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<SliderNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "SliderNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ControlNode::isKindOf(typeId); }

    // ControlNode's copy, then a slider source's values (not the page size)
    // as they are.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // Rebuilds the template, takes its four parts and places the knob;
    // nothing without a scene manager.
    void applyTemplate() override;

    void writeProperties(Properties& set) const override;
    // The values go into the fields unchecked; the knob waits for the next
    // setter or template.
    void readProperties(Properties& set) override;

    // ---- Values ----

    // As ValueRange's rules; accepted values and every setValue end with
    // updateKnob.
    void setMinValue(f32 value);
    void setMaxValue(f32 value);
    void setValue(f32 value);
    // Stored as it comes.
    void setPageSize(f32 size);
    void setDeltaValue(f32 delta) { m_deltaValue = delta; }
    void setKnobType(s32 type) { m_knobType = type; }
    f32 getMinValue() const { return m_range.minValue; }
    f32 getMaxValue() const { return m_range.maxValue; }
    f32 getValue() const { return m_range.value; }
    f32 getPageSize() const { return m_pageSize; }
    f32 getDeltaValue() const { return m_deltaValue; }
    s32 getKnobType() const { return m_knobType; }

    // The page size as a share of the range, at most 1; 0 for an empty range.
    f32 getPageShare() const;

    BaseNode* getSlidingArea() const { return m_slidingArea.get(); }
    BaseNode* getKnob() const { return m_knob.get(); }
    BaseNode* getNextButton() const { return m_nextButton.get(); }
    BaseNode* getPrevButton() const { return m_prevButton.get(); }

    // ---- Operations subclasses may replace ----

    // Places and sizes the knob by KnobType; its position is rounded to whole
    // pixels, its length is not. Nothing unless the track and knob are there.
    virtual void updateKnob();
    // Sets the value for a pointer at point (window pixels) over the track;
    // a point off the track (its edges count as on it) changes nothing.
    virtual void dragTo(const vector2d& point);
    // The knob's start for SliderKnob::Move.
    virtual f32 knobPosition(f32 areaStart, f32 areaLength, f32 knobLength, f32 fraction, f32 pageShare) const;
    // The value for a pointer at position along the track (from its start).
    virtual f32 valueAt(f32 areaLength, f32 knobLength, f32 position, f32 pageShare) const;
    // The click event (65): not handled.
    virtual bool handleClick(ControlClickedEvent* event);
    // The activated event (67) of a step button steps the value by
    // DeltaValue; not handled, so it bubbles on.
    virtual bool handleClicked(ControlActivatedEvent* event);

    // ---- Input ----

    // While pressed, a move over the control drags.
    bool onMouseMove(MouseMoveEvent* event) override;
    // A press the control takes moves the knob to the pointer.
    bool onMouseDown(MouseButtonEvent* event) override;
    // End and Home, and the arrow keys along the track; others go to
    // ControlNode's focus moves.
    bool onKeyDown(KeyEvent* event) override;

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // ControlNode's routing; what it leaves goes to the step buttons, then
    // the knob, which never keeps a pointer press or move from the slider.
    bool routeToChildren(u32 phase, Event* event) override;

private:
    // Tells the parent when the value differs from before.
    void reportChange(f32 before);

    RefPtr<BaseNode> m_slidingArea;
    RefPtr<BaseNode> m_knob;
    RefPtr<BaseNode> m_nextButton;
    RefPtr<BaseNode> m_prevButton;
    ValueRange m_range;
    f32 m_pageSize = 0.0f;
    f32 m_deltaValue = kDefaultDelta;
    s32 m_knobType = SliderKnob::Move;
};

} // namespace qe
