#pragma once

// A state without animators that reports its start and end the way states
// do, for node tests.

#include "engine/core/text/NameId.h"
#include "engine/scene/events/NodeEvents.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/states/State.h"

#include <string>
#include <vector>

namespace qe::test {

// A state without animators: start reports StateStartedEvent and, started
// with a scheduler and endsAtOnce set, StateAnimatorsDoneEvent at once; stop
// reports StateAnimatorsDoneEvent {stopped} while running; finish() ends a
// run the way animators would.
class FakeState : public State
{
public:
    explicit FakeState(NameId name, NameId next = NameId()) : State(name) { setNextState(next); }

    void setNode(BaseNode* node) override { m_node = node; }

    void start(Scheduler* scheduler, NameId name) override
    {
        ++startCount;
        if (log)
            log->push_back("start " + std::string(getName().getName().c_str()));
        startedName = name.isEmpty() ? getName() : name;
        lastScheduler = scheduler;
        StateStartedEvent started(this, startedName);
        deliver(&started);
        running = scheduler != nullptr;
        if (running && endsAtOnce)
            finish();
    }

    void stop(bool jumpToEnd) override
    {
        ++stopCount;
        lastJumpToEnd = jumpToEnd;
        if (log)
            log->push_back("stop " + std::string(getName().getName().c_str()));
        if (!running)
            return;
        running = false;
        StateAnimatorsDoneEvent done(this, startedName, true);
        deliver(&done);
    }

    void finish()
    {
        running = false;
        StateAnimatorsDoneEvent done(this, startedName, false);
        deliver(&done);
    }

    State* clone(BaseNode*, SceneManager*) override
    {
        auto* copy = new FakeState(getName(), getNextState());
        copy->endsAtOnce = endsAtOnce;
        copy->log = log;
        ++cloneCount;
        return copy;
    }

    void loadFromXml(XmlReader*, SceneManager*, BaseNode*, CContentManager*) override {}
    void saveToXml(XmlWriter*, SceneManager*, CContentManager*) override {}

    s32 startCount = 0;
    s32 stopCount = 0;
    s32 cloneCount = 0;
    bool lastJumpToEnd = false;
    bool running = false;
    bool endsAtOnce = false;
    NameId startedName;
    Scheduler* lastScheduler = nullptr;
    std::vector<std::string>* log = nullptr; // "start Name" / "stop Name", when set

private:
    // Events are made on the stack here: they are delivered synchronously and
    // nobody keeps them.
    void deliver(Event* event)
    {
        if (m_node && (m_node->getCategoryMask() & event->getCategoryMask()) != 0)
            m_node->dispatch(EventRoute::Direct, event);
    }
};

// Adds a new FakeState to node (which then holds the only reference).
inline FakeState* addFakeState(BaseNode& node, const char* name, const char* next = "",
                                std::vector<std::string>* log = nullptr)
{
    auto* state = new FakeState(NameId(name), NameId(next));
    state->log = log;
    node.addState(state);
    state->release();
    return state;
}

} // namespace qe::test
