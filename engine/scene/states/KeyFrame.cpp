/*
 * Plays a list of key frames onto properties of the target node. Each entry of the property set is
 * bound by name to the node's property table. Every frame holds one value per entry, a time t in
 * ms counted from the previous frame, an optional jump g and an easing i. apply seeks to a time
 * and run adds scheduler ticks scaled by the time speed; both let advance step through frames and
 * jumps, then show the current frame or interpolate towards the next. loadFromXml needs the
 * Properties element before the KeyFrame elements, since frame values are parsed as copies of the
 * set's entries.
 */
#include "engine/scene/states/KeyFrame.h"

#include "engine/core/math/Easing.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/states/ChildElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qe {

namespace {

constexpr u32 kMaxU32 = std::numeric_limits<u32>::max();
constexpr s32 kMaxS32 = std::numeric_limits<s32>::max();
// 2^32 and 2^31 as floats: the first values past the integer ranges.
constexpr f32 kU32Limit = 4294967296.0f;
constexpr f32 kS32Limit = 2147483648.0f;
constexpr f32 kTimeSpeedTolerance = 0.000001f;

struct KeyFrameNames
{
    stringw properties{u"Properties"};
    stringw keyFrame{u"KeyFrame"};
    stringw period{u"Period"};
    stringw timeSpeed{u"TimeSpeed"};
    stringw timeShift{u"TimeShift"};
    stringw dummy{u"Dummy"};
    stringw t{u"t"};
    stringw g{u"g"};
    stringw i{u"i"};
    stringw value{u"Value"};
};

const KeyFrameNames& names()
{
    static const KeyFrameNames instance;
    return instance;
}

// Milliseconds as whole numbers: truncated, kept inside the range, 0 for NaN.
u32 toElapsed(f32 time)
{
    // For example, 12.7 gives 12, -3 and NaN give 0, and 5e9 gives the u32 maximum.
    if (!(time > 0.0f))
        return 0;
    return time >= kU32Limit ? kMaxU32 : static_cast<u32>(time);
}

s32 toMilliseconds(f32 time)
{
    if (std::isnan(time))
        return 0;
    if (time >= kS32Limit)
        return kMaxS32;
    if (time <= -kS32Limit)
        return -kMaxS32 - 1;
    return static_cast<s32>(time);
}

// An unsigned decimal attribute, kept inside the u32 range.
u32 readUnsigned(XmlReader* reader, const stringw& name, u32 defaultValue)
{
    // Read as 64 bits so that out-of-range text still clamps: -5 gives 0 and 5000000000 gives the
    // u32 maximum.
    const s64 value = reader->getAttributeAsInt64(name, defaultValue);
    return static_cast<u32>(std::clamp<s64>(value, 0, kMaxU32));
}

stringw valueAttribute(u32 k)
{
    // For k = 2 this gives "Value2".
    stringw name(names().value);
    name.append(stringw(k));
    return name;
}

bool isEasing(s32 easing)
{
    return easing >= 0 && static_cast<u32>(easing) < kEasingTypeCount;
}

} // namespace

KeyFrame::KeyFrame() = default;

KeyFrame::~KeyFrame()
{
    // Takes the task off any scheduler and, when a state that takes node events is still set,
    // reports the end to it.
    KeyFrame::stop(false, true);
}

const stringw& KeyFrame::getStaticClassName()
{
    static const stringw name(u"KeyFrame");
    return name;
}

// ---- Binding and showing values ----

void KeyFrame::setTarget(BaseNode* node)
{
    Animator::setTarget(node);
    // Without a node or a set the old binding stays, and isBound still refuses while there is no
    // target.
    if (!node || !m_properties)
        return;
    const PropertyTable& table = node->getPropertyTable();
    m_binding.clear();
    for (u32 k = 0; k < m_properties->getCount(); ++k)
        m_binding.push_back(findProperty(table, m_properties->getNameAt(k)));
    m_frameIndex = 0;
    m_time = 0.0f;
}

bool KeyFrame::isBound(u32 k) const
{
    return m_target && k < m_binding.size() && m_binding[k] != -1;
}

void KeyFrame::setTargetProperty(u32 k)
{
    // Precondition: isBound(k). The node is given the set's own current value for the entry.
    m_target->setPropertyAt(m_binding[k], m_properties->getAt(k));
}

void KeyFrame::applyFrame(u32 index)
{
    if (!m_target || !m_properties || index >= m_frames.size())
        return;
    const KeyFrameEntry& frame = m_frames[index];
    for (u32 k = 0; k < m_properties->getCount(); ++k) {
        // Frames made before the set may lack values.
        if (!isBound(k) || k >= frame.values.size() || !frame.values[k])
            continue;
        // The set holds a copy, because interpolate writes into the set's value in place and would
        // otherwise overwrite the frame.
        m_properties->setAt(k, frame.values[k]->clone());
        setTargetProperty(k);
    }
}

void KeyFrame::interpolate(u32 index, u32 elapsed)
{
    if (!m_properties)
        return;
    // The last frame, or a point with no time into the gap, is shown as it stands.
    if (index + 1 >= m_frames.size() || elapsed == 0) {
        applyFrame(index);
        return;
    }
    const KeyFrameEntry& from = m_frames[index];
    const KeyFrameEntry& to = m_frames[index + 1];
    // Capped at the next frame's t, and reaching that frame shows it exactly, which also keeps a t
    // of 0 from being divided by.
    const u32 passed = std::min(elapsed, to.t);
    if (passed == to.t) {
        applyFrame(index + 1);
        return;
    }
    // For example, 30 ms into a 120 ms gap gives 0.25.
    const f32 fraction = static_cast<f32>(passed) / static_cast<f32>(to.t);
    for (u32 k = 0; k < m_properties->getCount(); ++k) {
        if (!isBound(k) || k >= from.values.size() || k >= to.values.size())
            continue;
        const PropertyDataRef& a = from.values[k];
        const PropertyDataRef& b = to.values[k];
        const PropertyDataRef out = m_properties->getAt(k);
        if (!a || !b || !out)
            continue;
        bool changed = false;
        // The easing comes from the frame being moved towards. A frame with no valid easing
        // changes nothing here, so its values appear only as a step.
        if (to.i == static_cast<s32>(EasingType::Linear))
            changed = a->lerp(*b, *out, fraction);
        else if (isEasing(to.i))
            changed = a->interpolate(*b, *out, fraction, to.i);
        if (changed)
            setTargetProperty(k);
    }
}

// ---- Playback ----

bool KeyFrame::advance()
{
    bool looped = false;
    const u32 count = m_frames.size();
    // A cycle of jumps whose frames take no time would go round for ever.
    // More jumps in a row without time passing than there are frames can
    // only be such a cycle: that jump is not taken, so playback leaves the
    // cycle. It is logged once per animator, not on every lap.
    u32 jumpsWithoutTime = 0;
    // Consumes whole gaps from m_time while the next frame is due. With t of 0, 100 and 50 and
    // m_time 130, frame 1 is reached with 30 ms left, and frame 2, due at 50, is not.
    while (m_frameIndex + 1 < count && static_cast<f32>(m_frames[m_frameIndex + 1].t) <= m_time) {
        const f32 before = m_time;
        m_time -= static_cast<f32>(m_frames[m_frameIndex + 1].t);
        ++m_frameIndex;
        if (m_time < before)
            jumpsWithoutTime = 0;
        const s32 jump = m_frames[m_frameIndex].g;
        if (m_dummy || jump < 0 || static_cast<u32>(jump) >= count)
            continue;
        if (++jumpsWithoutTime > count) {
            if (!m_jumpCycleLogged)
                logLine(LogLevel::WRN, "Key frames jump in a cycle that takes no time: ", getName().getName());
            m_jumpCycleLogged = true;
            break;
        }
        // Only a jump back to an earlier frame counts as a loop; a jump to the same frame does
        // not.
        if (m_frameIndex > static_cast<u32>(jump))
            looped = true;
        m_frameIndex = static_cast<u32>(jump);
    }
    return looped;
}

void KeyFrame::apply(f32 time, bool applyValues)
{
    // A time of 0 means the starting point. A shift of 0 or more is used as the time, and a
    // negative one picks a random point within the total of all frame times.
    if (time == 0.0f) {
        if (m_timeShift >= 0) {
            time = static_cast<f32>(m_timeShift);
        } else {
            const u32 total = sumOfTimes(0, m_frames.size());
            // With no frame time at all the negative shift itself is used, which leaves playback
            // on the first frame.
            time = total > 0 ? static_cast<f32>(EngineServices::instance()->getRandomGenerator()->rangeInt(1, total))
                             : static_cast<f32>(m_timeShift);
        }
    }
    m_frameIndex = 0;
    m_time = time;
    advance();
    if (!m_properties || !applyValues)
        return;
    // A frame without easing is shown as a step once time has passed. Otherwise the point between
    // the two frames is interpolated, or the frame itself is shown when there is no next one.
    if (m_time > 0.0f && m_frameIndex + 1 < m_frames.size() && m_frames[m_frameIndex + 1].i == KeyFrameEntry::kNoEasing)
        applyFrame(m_frameIndex);
    else
        interpolate(m_frameIndex, toElapsed(m_time));
}

bool KeyFrame::run(u32 elapsed)
{
    if (!m_target || !getScheduler() || elapsed == 0)
        return true;
    // Leaving the scheduler, or the state's reaction to the report, may drop
    // the other references.
    const RefPtr<KeyFrame> self(this);
    const u32 before = m_frameIndex;
    // Ticks scale by the time speed, so 20 ms at speed 0.5 add 10 ms.
    m_time += m_timeSpeed * static_cast<f32>(elapsed);
    const bool looped = advance();
    bool keep = true;
    if (m_frameIndex + 1 < m_frames.size()) {
        // A step frame is shown once, on the tick it is reached, and later ticks in its gap change
        // nothing.
        if (m_frames[m_frameIndex + 1].i == KeyFrameEntry::kNoEasing && m_frameIndex != before)
            applyFrame(m_frameIndex);
        else
            interpolate(m_frameIndex, toElapsed(m_time));
    } else {
        // Past the last frame: it is shown, the task leaves the scheduler, and returning false
        // drops the task.
        if (!m_frames.empty())
            applyFrame(m_frames.size() - 1);
        setScheduler(nullptr);
        keep = false;
    }
    // Only a running animator reports, and the report carries the time left over past the frame
    // reached, saturated to s32.
    if (isRunning() && (looped || !keep))
        notifyFinished(toMilliseconds(m_time), looped);
    return keep;
}

bool KeyFrame::stop(bool jumpToEnd, bool notify)
{
    if (jumpToEnd && !m_frames.empty() && m_frameIndex != m_frames.size() - 1)
        applyFrame(m_frames.size() - 1);
    return Animator::stop(jumpToEnd, notify);
}

u32 KeyFrame::sumOfTimes(u32 first, u32 end) const
{
    // Summed in 64 bits and saturated, so frame times of 3e9 and 2e9 give the u32 maximum, not a
    // wrapped value.
    u64 total = 0;
    for (u32 index = first; index < end && index < m_frames.size(); ++index)
        total += m_frames[index].t;
    return static_cast<u32>(std::min<u64>(total, kMaxU32));
}

f32 KeyFrame::getPosition() const
{
    // Time into the current gap plus every t up to the current frame, frame 0's included. With t
    // of 0, 100 and 50, standing on frame 1 with 30 ms left gives 130.
    return m_time + static_cast<f32>(sumOfTimes(0, m_frameIndex + 1));
}

u32 KeyFrame::getDuration() const
{
    return m_frames.size() < 2 ? 0 : sumOfTimes(1, m_frames.size());
}

// ---- Frames and the property set ----

void KeyFrame::setProperties(Properties* set)
{
    // A dummy never keeps a set, so it has nothing to bind or show.
    if (m_dummy) {
        m_properties = nullptr;
        return;
    }
    if (!set) {
        // The frames keep their values, still laid out for the set that was dropped.
        m_properties = nullptr;
    } else {
        // Held so the old set, whose names the remap reads, outlives the assignment.
        const RefPtr<Properties> old = m_properties;
        m_properties.assign(set);
        // Where each old entry lives in the new set.
        array<s32> moved;
        if (old)
            for (u32 j = 0; j < old->getCount(); ++j)
                moved.push_back(set->indexOf(old->getNameAt(j)));
        array<PropertyDataRef> defaults;
        for (u32 c = 0; c < set->getCount(); ++c)
            defaults.push_back(set->getAt(c));
        for (KeyFrameEntry& frame : m_frames) {
            // Each frame is rebuilt in the new layout: entries found by name keep the frame's
            // value, and the others take the set's current one. Old {a, b}, new {b, c} and values
            // {A, B} give moved {-1, 0} and {B, c's value}.
            array<PropertyDataRef> values(defaults);
            for (u32 j = 0; j < moved.size() && j < frame.values.size(); ++j)
                if (moved[j] != -1)
                    values[static_cast<u32>(moved[j])] = frame.values[j];
            frame.values = std::move(values);
        }
    }
    // Rebinds against the new layout, which also restarts playback.
    setTarget(m_target);
}

void KeyFrame::addFrame(const KeyFrameEntry& entry)
{
    m_frames.push_back(entry);
}

// ---- Copies and XML ----

Animator* KeyFrame::clone(BaseNode*, SceneManager*)
{
    auto* copy = new KeyFrame();
    copy->setName(getName());
    copy->setPeriod(getPeriod());
    copy->m_timeSpeed = m_timeSpeed;
    copy->m_timeShift = m_timeShift;
    copy->m_dummy = m_dummy;
    // The set and every frame value are cloned for the copy, while binding, state and the running
    // flag start fresh.
    if (m_properties)
        copy->m_properties = m_properties->clone();
    for (const KeyFrameEntry& frame : m_frames) {
        KeyFrameEntry entry;
        entry.t = frame.t;
        entry.g = frame.g;
        entry.i = frame.i;
        for (const PropertyDataRef& value : frame.values)
            entry.values.push_back(value ? value->clone() : PropertyDataRef());
        copy->m_frames.push_back(entry);
    }
    return copy;
}

void KeyFrame::loadFromXml(XmlReader* reader, CContentManager* contentManager, const stringw& elementName)
{
    // Everything is reset first, so a null reader leaves an empty animator.
    m_frames.clear();
    m_properties = nullptr;
    m_binding.clear();
    m_frameIndex = 0;
    m_time = 0.0f;
    if (!reader)
        return;
    setPeriod(readUnsigned(reader, names().period, kDefaultPeriod));
    m_timeSpeed = reader->getAttributeAsFloat(names().timeSpeed, 1.0f);
    m_timeShift = reader->getAttributeAsInt(names().timeShift, 0);
    m_dummy = reader->getAttributeAsInt(names().dummy, 0) == 1;

    ChildElements children(reader, elementName);
    while (children.next()) {
        const stringw& element = reader->getNodeName();
        if (element == names().properties) {
            m_properties = nullptr;
            // A dummy skips the set. The walk then meets the set's child elements and ignores any
            // whose name is neither of the two handled here.
            if (!m_dummy) {
                m_properties = makeRef<Properties>(getContentLoader(contentManager));
                m_properties->readFromXml(reader, true, names().properties);
            }
        } else if (element == names().keyFrame) {
            KeyFrameEntry frame;
            frame.t = readUnsigned(reader, names().t, 0);
            frame.g = reader->getAttributeAsInt(names().g, KeyFrameEntry::kNoJump);
            const s32 easing = reader->getAttributeAsInt(names().i, KeyFrameEntry::kNoEasing);
            frame.i = isEasing(easing) ? easing : KeyFrameEntry::kNoEasing;
            // Each value starts as a copy of the set's, so that it has the
            // entry's type, and then takes the attribute's text.
            for (u32 k = 0; m_properties && k < m_properties->getCount(); ++k) {
                const PropertyDataRef base = m_properties->getAt(k);
                PropertyDataRef value = base ? base->clone() : PropertyDataRef();
                if (value)
                    value->fromStringw(reader->getAttributeValue(valueAttribute(k)));
                frame.values.push_back(value);
            }
            m_frames.push_back(frame);
        }
    }

    // Done once all frames are read, since each value is prepared against the same entry of the
    // frame after it.
    for (u32 j = 1; m_properties && j < m_frames.size(); ++j) {
        const array<PropertyDataRef>& previous = m_frames[j - 1].values;
        const array<PropertyDataRef>& current = m_frames[j].values;
        for (u32 k = 0; k < m_properties->getCount() && k < previous.size() && k < current.size(); ++k)
            if (previous[k] && current[k])
                previous[k]->prepareTransition(*current[k]);
    }
    // Bound to the target it may have already, not to the old set's layout.
    setTarget(m_target);
}

void KeyFrame::saveToXml(XmlWriter* writer, CContentManager*, const stringw& elementName)
{
    if (!writer)
        return;
    array<stringw> attributeNames;
    array<stringw> attributeValues;
    const auto attribute = [&](const stringw& name, const stringw& value) {
        attributeNames.push_back(name);
        attributeValues.push_back(value);
    };
    // Each attribute is written only when it differs from the default loadFromXml uses, so reading
    // it back yields the same settings.
    if (getPeriod() != kDefaultPeriod)
        attribute(names().period, stringw(getPeriod()));
    if (std::fabs(m_timeSpeed - 1.0f) > kTimeSpeedTolerance)
        attribute(names().timeSpeed, stringw(m_timeSpeed));
    if (m_timeShift != 0)
        attribute(names().timeShift, stringw(m_timeShift));
    if (m_dummy)
        attribute(names().dummy, stringw(u"1"));
    writeStartElement(writer, elementName, attributeNames, attributeValues);

    const bool hasEntries = m_properties && m_properties->getCount() > 0;
    // An empty set is not written, so frames keep no values on the next load.
    if (hasEntries)
        m_properties->writeToXml(writer, names().properties, true);
    for (const KeyFrameEntry& frame : m_frames) {
        // Frames without values are kept only where values cannot be
        // expected: a dummy's, or when there is no set to take them from.
        if (frame.values.empty() && !m_dummy && hasEntries)
            continue;
        attributeNames.clear();
        attributeValues.clear();
        attribute(names().t, stringw(frame.t));
        if (frame.g != KeyFrameEntry::kNoJump)
            attribute(names().g, stringw(frame.g));
        if (frame.i != KeyFrameEntry::kNoEasing)
            attribute(names().i, stringw(frame.i));
        // Values go by position as Value0, Value1 and so on. A dummy writes none, and null values
        // are left out.
        for (u32 k = 0; !m_dummy && k < frame.values.size(); ++k) {
            if (!frame.values[k])
                continue;
            stringw text;
            frame.values[k]->toStringw(text);
            attribute(valueAttribute(k), text);
        }
        writer->writeElement(names().keyFrame.c_str(), true, attributeNames, attributeValues);
        writer->writeLineBreak();
    }
    writeEndElement(writer, elementName);
}

} // namespace qe
