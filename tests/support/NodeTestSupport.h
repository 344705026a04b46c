#pragma once

// Shared doubles of the node tests: a scene manager that records what nodes
// post and the scene requests they make and hands out a scene scheduler, a
// state that reports its start and end the way states do without running
// animators, a listener that records node events, and a node whose hit test
// is its own rectangle.

#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/events/NodeEvents.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/states/State.h"

#include <string>
#include <vector>

namespace qe::test {

// A scene for nodes that only store it and hand it to their scene manager;
// it is never dereferenced.
inline SceneNode* fakeScene()
{
    static char tag;
    return reinterpret_cast<SceneNode*>(&tag);
}

// Records every post; deliver() dispatches them in posting order.
class RecordingSceneManager : public SceneManager
{
public:
    struct Posted
    {
        RefPtr<IEventListener> receiver;
        u32 phase;
        RefPtr<Event> event;
    };

    RecordingSceneManager() : SceneManager(ContentKey(), nullptr, nullptr) {}

    void post(IEventListener* receiver, u32 phase, Event* event) override
    {
        posted.push_back(Posted{RefPtr<IEventListener>(receiver), phase, RefPtr<Event>(event)});
    }

    Scheduler* getSceneScheduler(SceneNode* scene) const override
    {
        return scene ? sceneScheduler : nullptr;
    }

    TemplateCollectionNode* getTemplateCollection() const override { return templateCollection; }
    SceneNode* getInputScene() const override { return inputScene; }

    // The switching requests are recorded and answered with `accept`; a
    // shown scene is held as the real manager holds it.
    struct Request
    {
        std::string kind; // "show", "close" or "messageBox"
        SceneNode* from;  // the owner of a message box
        SceneNode* to;
        NameId fromState; // the template name of a message box
        NameId toState;
        bool keepPreviousVisible;
    };

    bool showScene(SceneNode* from, SceneNode* to, NameId fromState, NameId toState,
                   bool keepPreviousVisible) override
    {
        requests.push_back(Request{"show", from, to, fromState, toState, keepPreviousVisible});
        if (accept && to)
            shownScenes.push_back(RefPtr<SceneNode>(to));
        return accept && to;
    }

    bool closeScenes(SceneNode* from, SceneNode* to, NameId fromState, NameId toState) override
    {
        requests.push_back(Request{"close", from, to, fromState, toState, false});
        return accept && from && to;
    }

    MessageBoxNode* showMessageBox(SceneNode* owner, NameId templateName, const array<stringw>& buttonTexts,
                                   const stringw& title, const stringw& body) override
    {
        requests.push_back(Request{"messageBox", owner, nullptr, templateName, NameId(), false});
        messageBoxTexts = buttonTexts;
        messageBoxTitle = title;
        messageBoxBody = body;
        return nullptr;
    }

    void deliver()
    {
        std::vector<Posted> pending;
        pending.swap(posted);
        for (Posted& entry : pending)
            entry.receiver->dispatch(entry.phase, entry.event.get());
    }

    std::vector<Posted> posted;
    Scheduler* sceneScheduler = nullptr;
    TemplateCollectionNode* templateCollection = nullptr;
    SceneNode* inputScene = nullptr;
    bool accept = true;
    std::vector<Request> requests;
    std::vector<RefPtr<SceneNode>> shownScenes;
    array<stringw> messageBoxTexts;
    stringw messageBoxTitle;
    stringw messageBoxBody;
};

// A state without animators: start reports 76 and, when started with a
// scheduler and endsAtOnce is set, 77 at once; stop reports 77 {stopped}
// while running; finish() reports the end as running animators would.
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

// One line per node event seen: "<id> <node name> <state name>".
class EventRecorder : public IEventListener
{
public:
    explicit EventRecorder(bool handle = false) : handles(handle) {}

    bool onEvent(Event* event) override
    {
        std::string line = std::to_string(event->getTypeId());
        const u32 id = event->getTypeId();
        if (id == StateNotFoundEvent::kTypeId || id == NodeStateFinishedEvent::kTypeId ||
            id == ChildrenStateStartedEvent::kTypeId || id == ChildrenStateFinishedEvent::kTypeId) {
            auto* nodeEvent = static_cast<NodeStateEvent*>(event);
            line += " ";
            line += nodeEvent->node ? nodeEvent->node->getName().getName().c_str() : "null";
            line += " ";
            line += nodeEvent->stateName.getName().c_str();
        }
        lines.push_back(line);
        return handles && (handledId == 0 || handledId == event->getTypeId());
    }

    std::vector<std::string> lines;
    bool handles;
    u32 handledId = 0; // with handles: only this id (0: every id)
};

// A node that takes the pointer inside its own rectangle.
class HitNode : public BaseNode
{
public:
    HitNode(BaseNode* parent, const char* name) : BaseNode(ContentKey(), parent, nullptr) { setName(NameId(name)); }

    bool hitTest(const vector2d& point) override { return isPointInside(point); }
};

// A plain node with a name, created under parent (the parent holds it; the
// creation reference is dropped).
inline BaseNode* makeChild(BaseNode* parent, const char* name)
{
    auto* node = new BaseNode(ContentKey(), parent, nullptr);
    node->setName(NameId(name));
    if (parent)
        node->release();
    return node;
}

// The names of node's children, joined by spaces.
inline std::string childNames(const BaseNode& node)
{
    std::string names;
    for (BaseNode* child : node.getChildren()) {
        if (!names.empty())
            names += " ";
        names += child->getName().getName().c_str();
    }
    return names;
}

} // namespace qe::test
