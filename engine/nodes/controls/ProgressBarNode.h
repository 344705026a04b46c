#pragma once

// A progress bar drawn by two named children: "SlidingArea" is the track,
// and "Knob" either slides along it or grows over it to show the value. The parts are looked up among the bar's children,
// then among its template root's; the bar does not hold them (their parents
// do) and forgets a part that dies. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/nodes/controls/BaseProgressBarNode.h"
#include "engine/scene/nodes/NodeWeakRef.h"

namespace qe {

// The KnobType values of progress bars; any other value moves the knob.
namespace ProgressKnob {
inline constexpr s32 Move = 0;    // the knob slides along the track
inline constexpr s32 Stretch = 1; // the knob covers the track up to the value
} // namespace ProgressKnob

class ProgressBarNode : public BaseProgressBarNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::ProgressBar;

    ProgressBarNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~ProgressBarNode() override;

    // ---- Class identity ----

    // BaseProgressBarNode's table, then "KnobType".
    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<ProgressBarNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "ProgressBarNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseProgressBarNode::isKindOf(typeId); }

    // Finds the parts among the children.
    void onLoaded() override;
    // The base's copy, then a bar source's knob type.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // Rebuilds the template, finds the parts again and places the knob;
    // nothing without a scene manager.
    void applyTemplate() override;
    // Places (or sizes) the knob along the track, in the coordinates of the
    // parent both share; nothing unless both parts are there.
    void updateKnob() override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    // Stored; the knob follows with the next setter or template.
    void setKnobType(s32 type) { m_knobType = type; }
    s32 getKnobType() const { return m_knobType; }

    BaseNode* getSlidingArea() const { return m_slidingArea.get(); }
    BaseNode* getKnob() const { return m_knob.get(); }

private:
    // The parts among the children and, with fromTemplate, then among the
    // template root's.
    void findParts(bool fromTemplate);

    NodeWeakRef m_slidingArea;
    NodeWeakRef m_knob;
    s32 m_knobType = ProgressKnob::Move;
};

} // namespace qe
