#pragma once

// Puts the node's children, or descendants picked by name, into given states
// each time the state applies it (as a start or an end animator). Given to
// the children as a whole, the node later hears that they all finished
// (ChildrenStateFinishedEvent); given by name, it does not. Used as a main
// animator it runs one tick and quits without a report.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/states/Animator.h"

namespace qe {

struct StateAssignment
{
    NameId state;
    // Descendants (at any depth) to set it on; empty: the target's children.
    array<NameId> children;
};

class SetStates : public AnimatorKind<SetStates, AnimatorType::SetStates>
{
public:
    static constexpr u32 kPeriod = 1;

    SetStates();

    static const stringw& getStaticClassName(); // "SetStates"

    // With applyValues, sets each assignment's state; time is not used.
    // Names that match no descendant are skipped.
    void apply(f32 time, bool applyValues) override;

    f32 getPosition() const override { return 0.0f; }
    u32 getDuration() const override { return 0; }

    // One "State" element per assignment, with "Name" and "Children" (names
    // joined by ";"); one without a name is not kept.
    void loadFromXml(XmlReader* reader, CContentManager* contentManager, const stringw& elementName) override;
    void saveToXml(XmlWriter* writer, CContentManager* contentManager, const stringw& elementName) override;
    Animator* clone(BaseNode* node, SceneManager* sceneManager) override;

    // Assignments without a state are ignored when applying and writing.
    void addAssignment(const StateAssignment& assignment) { m_assignments.push_back(assignment); }
    const array<StateAssignment>& getAssignments() const { return m_assignments; }

private:
    array<StateAssignment> m_assignments;
};

} // namespace qe
