/*
 * Keeps a slider's value inside its range and shows it on the knob. The setters clamp through
 * ValueRange and call updateKnob, which places the knob along the track by KnobType. Pointer
 * presses and drags go through dragTo, which maps the window point into the track and turns it
 * back into a value, either with valueAt or with the stretch formula. The step buttons and the
 * keys add or subtract DeltaValue. Each input path saves the value first, changes it through
 * setValue, then calls reportChange. applyTemplate must run before the knob or pointer code does
 * anything, because it fetches the parts.
 */
#include "engine/nodes/controls/SliderNode.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/nodes/controls/TemplateParts.h"

#include <algorithm>
#include <cmath>

namespace qe {

namespace {

// One axis of the track and the knob: where each starts and how long it is.
struct TrackAxis
{
    // True when the track lies across, which makes the other three fields use x rather than y.
    bool across;
    f32 areaStart;
    f32 areaLength;
    f32 knobLength;
};

// The axis comes from the track's bounds, so a square track counts as across; the start comes from
// the track's position and the lengths from both bounds.
TrackAxis trackAxis(const BaseNode& area, const BaseNode& knob)
{
    const vector3d areaSize = area.getBounds();
    const bool across = isHorizontalTrack(areaSize);
    const vector3d& areaAt = area.getPosition();
    const vector3d knobSize = knob.getBounds();
    return TrackAxis{across, across ? areaAt.x : areaAt.y, across ? areaSize.x : areaSize.y,
                     across ? knobSize.x : knobSize.y};
}

} // namespace

SliderNode::SliderNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ControlNode(key, parent, sceneManager)
{
}

SliderNode::~SliderNode() = default;

const stringw& SliderNode::getStaticClassName()
{
    static const stringw name("SliderNode");
    return name;
}

const PropertyTable& SliderNode::getPropertyTable() const
{
    static const PropertyTable table =
        makePropertyTable(ControlNode::getPropertyTable(),
                          {
                              propertyEntry<&SliderNode::getMinValue, &SliderNode::setMinValue>("MinValue"),
                              propertyEntry<&SliderNode::getMaxValue, &SliderNode::setMaxValue>("MaxValue"),
                              propertyEntry<&SliderNode::getValue, &SliderNode::setValue>("Value"),
                              propertyEntry<&SliderNode::getDeltaValue, &SliderNode::setDeltaValue>("DeltaValue"),
                              propertyEntry<&SliderNode::getKnobType, &SliderNode::setKnobType>("KnobType"),
                          });
    return table;
}

// ---- Values ----

void SliderNode::setMinValue(f32 value)
{
    // A refused minimum (one not below the maximum) leaves the knob where it is.
    if (m_range.setMin(value))
        updateKnob();
}

void SliderNode::setMaxValue(f32 value)
{
    if (m_range.setMax(value))
        updateKnob();
}

void SliderNode::setValue(f32 value)
{
    m_range.setValue(value);
    updateKnob();
}

void SliderNode::setPageSize(f32 size)
{
    m_pageSize = size;
    updateKnob();
}

f32 SliderNode::getPageShare() const
{
    const f32 span = m_range.maxValue - m_range.minValue;
    // A range with no width, or one that is not a number, gives no page share; this also keeps the
    // division below from dividing by zero.
    if (!(span > 0.0f))
        return 0.0f;
    // Example: a page size of 20 over 0..100 gives 0.2; a page of 150 is capped at 1.
    return std::min(m_pageSize / span, 1.0f);
}

// ---- Template ----

void SliderNode::applyTemplate()
{
    // Without a scene manager the template is not rebuilt and the old parts stay.
    if (!getSceneManager())
        return;
    ControlNode::applyTemplate();
    static const NameId slidingArea("SlidingArea");
    static const NameId knob("Knob");
    static const NameId nextButton("NextButton");
    static const NameId prevButton("PrevButton");
    // Each part is looked up again as a direct child of the template root.
    const ControlNode* root = getTemplateRoot();
    m_slidingArea.assign(findPart<BaseNode>(root, slidingArea));
    m_knob.assign(findPart<BaseNode>(root, knob));
    m_nextButton.assign(findPart<BaseNode>(root, nextButton));
    m_prevButton.assign(findPart<BaseNode>(root, prevButton));
    // Placing the knob last makes the new parts show the current value at once.
    updateKnob();
}

// ---- Knob and pointer ----

void SliderNode::updateKnob()
{
    if (!m_knob || !m_slidingArea)
        return;
    const TrackAxis axis = trackAxis(*m_slidingArea, *m_knob);
    const f32 fraction = m_range.fraction();
    const f32 share = getPageShare();
    vector3d at = m_knob->getPosition();
    vector3d size = m_knob->getBounds();
    // These references into the copies pick the axis once, so each case below writes only start
    // and length.
    f32& start = axis.across ? at.x : at.y;
    f32& length = axis.across ? size.x : size.y;
    switch (m_knobType) {
    case SliderKnob::Move:
        // Example with no page share: track start 10, length 200, knob 20 and fraction 0.25 give
        // 10 + 180 × 0.25 = 55; at fraction 1 the knob ends at the track's end, 210.
        start = knobPosition(axis.areaStart, axis.areaLength, length, fraction, share);
        break;
    case SliderKnob::Stretch:
        start = axis.areaStart;
        // Only the length changes; at fraction 0 the knob has no length.
        length = axis.areaLength * fraction;
        break;
    case SliderKnob::Page:
        start = axis.areaStart + axis.areaLength * fraction;
        // Example: a 200 track at fraction 0.5 starts the knob 100 past the track's start; a share
        // of 0.1 gives a length of 20, which is raised to 25.
        length = std::max(axis.areaLength * share, kMinPageKnobLength);
        break;
    default:
        break;
    }
    // floor(x + 0.5) rounds halves up, so 12.5 becomes 13 and -12.5 becomes -12; z is kept.
    m_knob->setPosition(vector3d(std::floor(at.x + 0.5f), std::floor(at.y + 0.5f), at.z));
    m_knob->setBounds(size);
}

f32 SliderNode::knobPosition(f32 areaStart, f32 areaLength, f32 knobLength, f32 fraction, f32 pageShare) const
{
    // A page that covers the whole range pins the knob at the start and keeps the divisor below
    // from being zero.
    if (pageShare == 1.0f)
        return areaStart;
    return areaStart + (areaLength - knobLength) * fraction / (1.0f - pageShare);
}

f32 SliderNode::valueAt(f32 areaLength, f32 knobLength, f32 position, f32 pageShare) const
{
    // room is how far the knob's start can travel; e is where a knob centred on the pointer would
    // start.
    const f32 room = areaLength - knobLength;
    const f32 e = position - knobLength * 0.5f;
    f32 share = 0.0f;
    // Example: track 200, knob 20, pointer at 100 and no page share give room 180, e 90 and share
    // 0.5, so a 0..100 range yields 50. A pointer within half a knob of either end snaps to that
    // end.
    if (e <= 0.0f)
        share = 0.0f;
    else if (e >= room)
        share = 1.0f;
    else if (room != 0.0f)
        share = e * (1.0f - pageShare) / room;
    return m_range.minValue + (m_range.maxValue - m_range.minValue) * share;
}

void SliderNode::dragTo(const vector2d& point)
{
    if (!m_slidingArea || !m_knob)
        return;
    // The transform is brought up to date first, so the inverse matches the track's current
    // placement.
    m_slidingArea->updateTransform();
    matrix4x4 inverse;
    // A track whose transform cannot be inverted takes no drag.
    if (!m_slidingArea->getAbsoluteTransform().getInverse2d(inverse))
        return;
    vector2d local = point;
    // From here on, local is in the track's own space, measured from its start corner, which is
    // the position along the track used below.
    inverse.transformPoint2d(local);
    const vector3d areaSize = m_slidingArea->getBounds();
    if (local.x < 0.0f || local.x > areaSize.x || local.y < 0.0f || local.y > areaSize.y)
        return;
    const TrackAxis axis = trackAxis(*m_slidingArea, *m_knob);
    const f32 position = axis.across ? local.x : local.y;
    // Starting from the current value means an unknown KnobType leaves it unchanged.
    f32 value = m_range.value;
    switch (m_knobType) {
    case SliderKnob::Move:
    case SliderKnob::Page:
        value = valueAt(axis.areaLength, axis.knobLength, position, getPageShare());
        break;
    case SliderKnob::Stretch:
        if (axis.areaLength > 0.0f)
            value = m_range.minValue + position / axis.areaLength * (m_range.maxValue - m_range.minValue);
        if (value < m_range.minValue)
            value = m_range.minValue;
        // The page must fit above the value: with a page size of 10 and a maximum of 100, anything
        // over 90 becomes 90.
        if (m_range.maxValue < m_pageSize + value)
            value = m_range.maxValue - m_pageSize;
        break;
    default:
        break;
    }
    // setValue clamps again and places the knob; the caller reports the change.
    setValue(value);
}

// ---- Events ----

void SliderNode::reportChange(f32 before)
{
    // The comparison is exact, so a clamped step that lands on the old value sends nothing.
    if (m_range.value != before)
        sendEventToParent(EventRoute::Bubble, makeRef<ValueChangedEvent>(this).get());
}

bool SliderNode::handleClick(ControlClickedEvent*)
{
    return false;
}

bool SliderNode::handleClicked(ControlActivatedEvent* event)
{
    const f32 before = m_range.value;
    // Only an event whose node is a step button moves the value; any other activated event passes
    // through and reports nothing.
    if (m_prevButton && event->node == m_prevButton.get())
        setValue(m_range.value - m_deltaValue);
    else if (m_nextButton && event->node == m_nextButton.get())
        setValue(m_range.value + m_deltaValue);
    reportChange(before);
    return false;
}

bool SliderNode::onMouseMove(MouseMoveEvent* event)
{
    // A move the base refuses is not the slider's; a move it takes drags only while the control is
    // pressed.
    if (!ControlNode::onMouseMove(event))
        return false;
    if (isPressed()) {
        const f32 before = m_range.value;
        dragTo(vector2d(static_cast<f32>(event->x), static_cast<f32>(event->y)));
        reportChange(before);
    }
    return true;
}

bool SliderNode::onMouseDown(MouseButtonEvent* event)
{
    // On a press the base accepts, the knob jumps to the pointer, so a single click on the track
    // sets the value.
    if (!ControlNode::onMouseDown(event))
        return false;
    const f32 before = m_range.value;
    dragTo(vector2d(static_cast<f32>(event->x), static_cast<f32>(event->y)));
    reportChange(before);
    return true;
}

bool SliderNode::onKeyDown(KeyEvent* event)
{
    const f32 before = m_range.value;
    // The arrows step along the track only: Left and Right across, Up and
    // Down (Up increasing) on a standing one.
    const bool hasTrack = m_slidingArea.get() != nullptr;
    const bool across = hasTrack && isHorizontalTrack(m_slidingArea->getBounds());
    // Without a track both flags are false, so no arrow key is handled.
    const bool standing = hasTrack && !across;
    bool handled = false;
    switch (event->keyCode) {
    case KeyCode::End:
        setValue(m_range.maxValue);
        handled = true;
        break;
    case KeyCode::Home:
        setValue(m_range.minValue);
        handled = true;
        break;
    case KeyCode::Left:
    case KeyCode::Down:
        // At the minimum the key stays unhandled and falls through to ControlNode below.
        if ((event->keyCode == KeyCode::Left ? across : standing) && m_range.value > m_range.minValue) {
            setValue(m_range.value - m_deltaValue);
            handled = true;
        }
        break;
    case KeyCode::Right:
    case KeyCode::Up:
        if ((event->keyCode == KeyCode::Right ? across : standing) && m_range.value < m_range.maxValue) {
            setValue(m_range.value + m_deltaValue);
            handled = true;
        }
        break;
    default:
        break;
    }
    reportChange(before);
    // Unhandled keys, including arrows across the wrong axis, go to ControlNode.
    return handled || ControlNode::onKeyDown(event);
}

const MessageMap& SliderNode::getEventTable()
{
    static const MessageMap table = makeEventTable(
        ControlNode::getEventTable(), {
                                          {ControlClickedEvent::kTypeId, eventHandler<&SliderNode::handleClick>},
                                          {ControlActivatedEvent::kTypeId, eventHandler<&SliderNode::handleClicked>},
                                      });
    return table;
}

bool SliderNode::routeToChildren(u32 phase, Event* event)
{
    // Children the base routes come first; only then do the step buttons and the knob get the
    // event.
    if (ControlNode::routeToChildren(phase, event))
        return true;
    if (!letsInputThrough(event))
        return false;
    for (BaseNode* part : {m_prevButton.get(), m_nextButton.get()}) {
        // A part is tried only when its category mask shares a bit with the event's.
        if (part && (part->getCategoryMask() & event->getCategoryMask()) && part->dispatch(phase, event))
            return true;
    }
    BaseNode* knob = m_knob.get();
    if (!knob || !(knob->getCategoryMask() & event->getCategoryMask()) || !knob->dispatch(phase, event))
        return false;
    // The knob never keeps a press or a move from the slider itself.
    const u32 id = event->getTypeId();
    return id != MouseMoveEvent::kTypeId && id != MouseLeftDownEvent::kTypeId;
}

// ---- Copies and files ----

void SliderNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    ControlNode::copyValuesFrom(source, sceneManager);
    const auto* slider = dynamic_cast<const SliderNode*>(source);
    if (!slider || slider == this)
        return;
    m_range = slider->m_range;
    m_deltaValue = slider->m_deltaValue;
    m_knobType = slider->m_knobType;
}

void SliderNode::writeProperties(Properties& set) const
{
    ControlNode::writeProperties(set);
    m_range.writeTo(set);
    // Default values are left out of the written set.
    if (m_deltaValue != kDefaultDelta)
        set.setFloat("DeltaValue", m_deltaValue);
    if (m_knobType != SliderKnob::Move)
        set.setInt("KnobType", m_knobType);
}

void SliderNode::readProperties(Properties& set)
{
    ControlNode::readProperties(set);
    readPresent(set, "MinValue", m_range.minValue);
    readPresent(set, "MaxValue", m_range.maxValue);
    readPresent(set, "Value", m_range.value);
    readPresent(set, "DeltaValue", m_deltaValue);
    readPresent(set, "KnobType", m_knobType);
}

} // namespace qe
