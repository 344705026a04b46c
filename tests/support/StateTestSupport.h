#pragma once

// Shared pieces of the state and animator tests: a node that runs its states
// on a scheduler of its scene, with recorders on it and its parent, and
// key-frame animators that move Position.x through given frames.

#include "engine/core/events/Scheduler.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/states/KeyFrame.h"
#include "engine/scene/states/State.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <initializer_list>

namespace qe::test {

// One key frame of Position.x.
struct PositionFrame
{
    f32 x;
    u32 t = 0;
    s32 g = KeyFrameEntry::kNoJump;
    s32 i = KeyFrameEntry::kNoEasing;
};

// A key-frame animator of "Position" through frames, each at (x, 0, 0).
inline RefPtr<KeyFrame> makePositionFrames(std::initializer_list<PositionFrame> frames)
{
    const auto set = makeRef<Properties>();
    set->setVector3d("Position", vector3d());
    auto animator = makeRef<KeyFrame>();
    animator->setProperties(set.get());
    for (const PositionFrame& frame : frames) {
        KeyFrameEntry entry;
        entry.values.push_back(makeVector3dProperty(vector3d(frame.x, 0.0f, 0.0f)));
        entry.t = frame.t;
        entry.g = frame.g;
        entry.i = frame.i;
        animator->addFrame(entry);
    }
    return animator;
}

// parent -> node, both in a scene whose scheduler runs the node's states;
// nodeSeen and parentSeen record what reaches each of them.
struct StateStage
{
    StateStage()
    {
        manager.sceneScheduler = &scheduler;
        parent = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
        parent->setName(NameId("parent"));
        node = makeChild(parent.get(), "node");
        parent->setSceneManager(&manager, fakeScene());
        node->addPreListener(&nodeSeen);
        parent->addPreListener(&parentSeen);
    }

    // A new state of the node (which holds it).
    State* addState(const char* name, const char* next = "")
    {
        auto* state = new State(NameId(name));
        state->setNextState(NameId(next));
        node->addState(state);
        state->release();
        return state;
    }

    // Runs the scheduler for ms in updates of step.
    void play(u32 ms, u32 step = 10)
    {
        for (u32 done = 0; done < ms; done += step)
            scheduler.update(step);
    }

    f32 x() const { return node->getPosition().x; }

    // Declared first: the nodes refer to them until they die.
    EventRecorder nodeSeen;
    EventRecorder parentSeen;
    Scheduler scheduler;
    RecordingSceneManager manager;
    RefPtr<BaseNode> parent;
    BaseNode* node = nullptr;
};

} // namespace qe::test
