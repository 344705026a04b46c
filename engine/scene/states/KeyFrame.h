#pragma once

// Animates some of the target's properties from key frame to key frame,
// easing between them as it runs. Frames can jump back to loop; TimeSpeed
// scales the playback and TimeShift moves its start (negative: a random
// point). A dummy's frames hold only times: it changes nothing and reports
// its end.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyData.h"
#include "engine/scene/states/Animator.h"

namespace qe {

struct KeyFrameEntry
{
    // The easing of a segment whose earlier values hold until it ends.
    static constexpr s32 kNoEasing = -1;
    static constexpr s32 kNoJump = -1;

    // The frame's value for each entry of the set, in the set's order; none
    // for a dummy.
    array<PropertyDataRef> values;
    // Milliseconds since the previous frame; the first frame's is not played.
    u32 t = 0;
    // The frame playback continues from once it reaches this one; kNoJump
    // for none. Used only when it names an existing frame.
    s32 g = kNoJump;
    // 0 straight, 1 to 30 an easing curve, kNoEasing none.
    s32 i = kNoEasing;
};

class KeyFrame : public AnimatorKind<KeyFrame, AnimatorType::KeyFrame>
{
public:
    KeyFrame();
    // Stops with a report (to a state that still owns it), drops the frames and the set.
    ~KeyFrame() override;

    static const stringw& getStaticClassName(); // "KeyFrame"

    // Binds each entry of the set to the target's property of that name
    // (unbound when it has none) and rewinds to the first frame.
    void setTarget(BaseNode* node) override;

    // Seeks to time (0: the start, moved by TimeShift) and, with
    // applyValues, shows the values there.
    void apply(f32 time, bool applyValues) override;

    // Time from the first frame to the current point.
    f32 getPosition() const override;
    // The sum of the frame times after the first.
    u32 getDuration() const override;

    // With jumpToEnd the target is left at the last frame's values.
    bool stop(bool jumpToEnd, bool notify) override;

    void loadFromXml(XmlReader* reader, CContentManager* contentManager, const stringw& elementName) override;
    void saveToXml(XmlWriter* writer, CContentManager* contentManager, const stringw& elementName) override;
    Animator* clone(BaseNode* node, SceneManager* sceneManager) override;

    // One step on the scheduler: advances by TimeSpeed * elapsed and shows
    // the values there; after the last frame the task ends. The end, and the
    // first jump back, are reported to the state.
    bool run(u32 elapsed) override;

    // Replaces the property set (null: none; a dummy keeps none). The frames
    // keep their values of the entries that stay, matched by name, and take
    // the new set's values for new entries; then the set is bound again.
    void setProperties(Properties* set);
    Properties* getProperties() const { return m_properties.get(); }

    // Appends a copy of entry, sharing its values. A move of the set's one
    // "Position" entry, say:
    //
    //     move->addFrame({{makeVector3dProperty(from)}, 0, KeyFrameEntry::kNoJump, 0});
    //     move->addFrame({{makeVector3dProperty(to)}, duration, KeyFrameEntry::kNoJump, 0});
    void addFrame(const KeyFrameEntry& entry);
    const array<KeyFrameEntry>& getFrames() const { return m_frames; }

    u32 getFrameIndex() const { return m_frameIndex; }
    // Milliseconds since the current frame.
    f32 getTime() const { return m_time; }

    s32 getTimeShift() const { return m_timeShift; }
    void setTimeShift(s32 shift) { m_timeShift = shift; }
    f32 getTimeSpeed() const { return m_timeSpeed; }
    void setTimeSpeed(f32 speed) { m_timeSpeed = speed; }
    bool isDummy() const { return m_dummy; }
    void setDummy(bool dummy) { m_dummy = dummy; }

    // The target's table index of each set entry; -1 where unbound.
    const array<s32>& getBinding() const { return m_binding; }

private:
    // Shows frame index's values on the target.
    void applyFrame(u32 index);
    // Shows the values elapsed ms after frame index, towards the next frame.
    void interpolate(u32 index, u32 elapsed);
    // Moves past every frame whose time has come, taking jumps; true when a
    // jump went back.
    bool advance();
    // Sets the target's property of entry k from the set's value k.
    void setTargetProperty(u32 k);
    // Entry k is bound to a property of the target.
    bool isBound(u32 k) const;
    // Frame times added up from frame first on, kept within u32.
    u32 sumOfTimes(u32 first, u32 end) const;

    RefPtr<Properties> m_properties;
    array<s32> m_binding;
    array<KeyFrameEntry> m_frames;
    u32 m_frameIndex = 0;
    f32 m_time = 0.0f;
    s32 m_timeShift = 0;
    f32 m_timeSpeed = 1.0f;
    bool m_dummy = false;
    bool m_jumpCycleLogged = false;
};

} // namespace qe
