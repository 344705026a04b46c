#pragma once

// A named look or behaviour of one node, its owner, made of animators: start
// animators set once when it starts, main animators that play on the scene's
// scheduler, end animators set once when it ends. It tells its node when it
// starts and when it is done. The node holds a reference to each state and a
// state one to each of its animators; the node pointer is not counted. Main
// thread only. start, stop, setNode, clone and the XML operations are
// virtual so that tests can put a stand-in in a state's place.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/Reflection.h"
#include "engine/scene/states/Animator.h"

namespace qe {

class AnimatorFinishedEvent;
class BaseNode;
class CContentManager;
class SceneManager;
class Scheduler;
class XmlReader;
class XmlWriter;

class State : public ReflectiveObject, public IEventListener, public IPropertyAccess
{
public:
    // Node and Game.
    static constexpr u32 kCategoryMask = EventCategory::Node | EventCategory::Game;

    using AnimatorList = array<RefPtr<Animator>>;

    explicit State(NameId name);
    // Clears the animators (clearAnimators).
    ~State() override;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // "Name": the name's text; setting interns the text.
    const PropertyTable& getPropertyTable() const override;

    NameId getName() const { return m_name; }
    void setName(NameId name) { m_name = name; }

    // The node's next state once this one ends by itself; -1 for none.
    NameId getNextState() const { return m_nextState; }
    void setNextState(NameId name) { m_nextState = name; }

    // The owner: the node every animator of the state targets.
    BaseNode* getNode() const { return m_node; }
    virtual void setNode(BaseNode* node);

    // Null is ignored. The state takes a reference, becomes the animator's
    // owner and gives it the state's node as target.
    void addAnimator(Animator* animator);      // main: runs over time
    void addStartAnimator(Animator* animator); // applied when the state starts
    void addEndAnimator(Animator* animator);   // applied when the state ends

    const AnimatorList& getAnimators() const { return m_animators; }
    const AnimatorList& getStartAnimators() const { return m_startAnimators; }
    const AnimatorList& getEndAnimators() const { return m_endAnimators; }

    // Reports StateStartedEvent under name (-1: the state's own name),
    // applies the start animators and the main animators at time 0, then
    // starts the main animators on scheduler. A state without main animators
    // reports StateAnimatorsDoneEvent at once. Without a scheduler only the
    // start pose is applied, and the end is never reported.
    virtual void start(Scheduler* scheduler, NameId name = NameId());

    // Stops the main animators (at their last frame with jumpToEnd), applies
    // the end animators once per run and, while main animators were still
    // running, reports StateAnimatorsDoneEvent with stopped set.
    virtual void stop(bool jumpToEnd);

    // Puts every main animator at time (ms); with apply false the values are
    // left alone.
    void update(u32 time, bool apply);

    // Stops the main animators without a report, then lets go of every
    // animator of the three lists.
    void clearAnimators();

    // A new state (one reference, for the caller) with the same name, next
    // state and clones of the animators; it has no node until setNode.
    virtual State* clone(BaseNode* node, SceneManager* sceneManager);

    // Reads the content of the "State" element the reader stands on, up to
    // its end: "Animator", "StartAnimator" and "EndAnimator" elements, made
    // by the node factory from their "Type". Kinds the factory does not know
    // are passed over, and their content is read on as the state's.
    virtual void loadFromXml(XmlReader* reader, SceneManager* sceneManager, BaseNode* node,
                             CContentManager* contentManager);
    // Writes the "State" element with its animators.
    virtual void saveToXml(XmlWriter* writer, SceneManager* sceneManager, CContentManager* contentManager);

    // The name of the current or last run, carried by the state's events.
    NameId getStartedName() const { return m_startedName; }
    // Main animators that have not reported their end in this run.
    u32 getRunningCount() const { return m_runningCount; }
    // The end animators were applied in this run.
    bool isStopped() const { return m_stopped; }

    // ---- Listener part ----

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // Hands the event to the node's dispatch when the node accepts its
    // category; false otherwise. A state routes nothing to children.
    bool routeToParent(u32 phase, Event* event) override;

    // NodeEventId::Event74: passed to the node.
    virtual bool onEvent74(Event* event);
    // Passed to the node, then counted: once every main animator has
    // reported, the state reports StateAnimatorsDoneEvent (and applies the end
    // animators when that last report was no loop). Not handled.
    virtual bool onAnimatorFinished(AnimatorFinishedEvent* event);

protected:
    BaseNode* m_node = nullptr; // not counted

private:
    // Takes the animator into list with this state as owner.
    void adopt(AnimatorList& list, Animator* animator);
    // Applies every animator of list at time 0.
    static void applyAll(const AnimatorList& list);
    // Applies the end animators and marks the run stopped.
    void applyEnd();
    // Gives the node a StateAnimatorsDoneEvent for this run.
    void reportDone(bool stopped);

    NameId m_name;
    NameId m_nextState;
    NameId m_startedName;
    u32 m_runningCount = 0;
    bool m_stopped = false;
    AnimatorList m_animators;
    AnimatorList m_startAnimators;
    AnimatorList m_endAnimators;
};

} // namespace qe
